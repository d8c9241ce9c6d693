// Pixels: a form's pixels are held back in a batch of one colour and put on
// the screen together when the event returns; a pixel of another colour puts
// the batch on the screen first. A few go out as SetPixel calls on one
// device context, many as 1-bit bitmaps of 128 rows blitted a band at a time,
// painting the batch's colour where a bit is set and leaving the rest as it
// is. The window's device context clips the children out either way.
#include "Win32Internal.h"

#include <algorithm>

namespace ui {

namespace {

constexpr int kBandRows = 128;  // bounds what the system allocates for one blit

// Blits every band of the batch that has pixels set with one raster operation.
// A 1-bit source is blitted in the destination's background colour where a
// bit is set and in its text colour elsewhere.
void BlitBands(HDC dc, HDC source, const PixelBatch& batch, DWORD rop) {
  const std::size_t stride = batch.Stride();
  for (long top = batch.Top(); top < batch.Bottom(); top += kBandRows) {
    const int rows = static_cast<int>(std::min<long>(kBandRows, batch.Bottom() - top));
    const std::uint16_t* band = batch.Row(top);
    if (std::all_of(band, band + rows * stride, [](std::uint16_t w) { return w == 0; })) continue;
    HBITMAP bitmap = ::CreateBitmap(batch.Width(), rows, 1, 1, band);
    HGDIOBJ old = ::SelectObject(source, bitmap);
    ::BitBlt(dc, 0, static_cast<int>(top), batch.Width(), rows, source, 0, 0, rop);
    ::SelectObject(source, old);
    ::DeleteObject(bitmap);
  }
}

void DrawBands(HDC dc, const PixelBatch& batch) {
  const COLORREF oldText = ::GetTextColor(dc), oldBack = ::GetBkColor(dc);
  HDC source = ::CreateCompatibleDC(dc);
  const COLORREF white = RGB(255, 255, 255);
  // Where a bit is set: first black (ANDing zeros), then the colour (ORing
  // it on). White needs no first pass: ORed on, it gives white whatever was
  // there. Two plain operations, which the system draws much faster than
  // one that takes a brush.
  if (batch.Color() != white) {
    ::SetBkColor(dc, RGB(0, 0, 0));
    ::SetTextColor(dc, white);
    BlitBands(dc, source, batch, SRCAND);
  }
  ::SetBkColor(dc, batch.Color());
  ::SetTextColor(dc, RGB(0, 0, 0));
  BlitBands(dc, source, batch, SRCPAINT);
  ::DeleteDC(source);
  ::SetTextColor(dc, oldText);
  ::SetBkColor(dc, oldBack);
}

}  // namespace

COLORREF ColorRefOf(const ColorSpec& color) {
  if (!color.isSystem) return color.rgb;
  static const int kIndexes[] = {COLOR_WINDOWTEXT, COLOR_WINDOW, COLOR_BTNFACE, COLOR_BTNTEXT};
  return ::GetSysColor(kIndexes[static_cast<int>(color.system)]);
}

void DrawPixels(FormData& form) {
  PixelBatch& batch = form.pixels;
  if (batch.Empty()) return;
  HDC dc = form.hwnd ? ::GetDC(form.hwnd) : nullptr;
  if (dc) {
    if (batch.Listed()) {
      for (const PixelBatch::Point* p = batch.ListBegin(); p != batch.ListEnd(); ++p)
        ::SetPixel(dc, p->x, p->y, batch.Color());
    } else {
      DrawBands(dc, batch);
    }
    ::ReleaseDC(form.hwnd, dc);
  }
  batch.Clear();  // nothing of the pixels is kept past the event
}

void Win32Platform::State::ShowPendingPixels() {
  for (FormData* form : forms) DrawPixels(*form);
}

void Win32Platform::SetPixel(Handle form, int x, int y, Rgb color) {
  // Inline and calling nothing for a pixel of the batch's colour, where the
  // compiler sees the call: a tick may set millions of them.
  FormData* data = FormOf(form);
  if (!data) return;
  if (color == data->pixels.Color()) {
    data->pixels.Set(x, y);
    return;
  }
  SetPixelOfAnotherColor(form, x, y, color);
}

void Win32Platform::SetPixelOfAnotherColor(Handle form, int x, int y, Rgb color) {
  FormData* data = FormOf(form);
  DrawPixels(*data);  // the ones before it, as they were set
  data->pixels.SetColor(color & 0xFFFFFF);
  data->pixels.Set(x, y);
}

Rgb Win32Platform::GetPixel(Handle form, int x, int y) {
  state_->ShowPendingPixels();
  HWND hwnd = Wnd(form);
  HDC dc = hwnd ? ::GetDC(hwnd) : nullptr;
  if (!dc) return CLR_INVALID;
  const COLORREF c = ::GetPixel(dc, x, y);
  ::ReleaseDC(hwnd, dc);
  return c;
}

Rgb Win32Platform::SystemColorValue(SystemColor color) {
  return ColorRefOf({.isSystem = true, .system = color});
}

void Win32Platform::FlushPixels() { state_->ShowPendingPixels(); }

std::size_t Win32Platform::PixelScratchBytes() const {
  std::size_t bytes = 0;
  for (const FormData* form : state_->forms) bytes += form->pixels.Bytes();
  return bytes;
}

}  // namespace ui
