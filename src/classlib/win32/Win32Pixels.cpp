// Pixels: a form's pixels are held back in a batch of one colour and put on
// the screen together when the event returns; a pixel of another colour puts
// the batch on the screen first. A few go out as SetPixel calls on one
// device context, many as 1-bit bitmaps of 128 rows, one BitBlt a band that
// paints the batch's colour where a bit is set and leaves the rest as it is.
// The window's device context clips the children out either way.
#include "Win32Internal.h"

#include <algorithm>

namespace ui {

namespace {

constexpr int kBandRows = 128;  // bounds what the system allocates for one blit
// The raster operation "destination where the source is 0, pattern where it
// is 1": D xor (S and (D xor P)).
constexpr DWORD kPaintWhereSet = 0x00E20746;

void DrawBands(HDC dc, const PixelBatch& batch) {
  // A 1-bit source blits its 1 bits in the destination's background colour
  // and its 0 bits in its text colour: white and black make the source all
  // ones where a pixel is set and all zeros elsewhere.
  const COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF oldBack = ::SetBkColor(dc, RGB(255, 255, 255));
  HBRUSH brush = ::CreateSolidBrush(batch.Color());
  HGDIOBJ oldBrush = ::SelectObject(dc, brush);
  HDC source = ::CreateCompatibleDC(dc);
  const std::size_t stride = batch.Stride();
  for (long top = batch.Top(); top < batch.Bottom(); top += kBandRows) {
    const int rows = static_cast<int>(std::min<long>(kBandRows, batch.Bottom() - top));
    const std::uint16_t* band = batch.Row(top);
    if (std::all_of(band, band + rows * stride, [](std::uint16_t w) { return w == 0; })) continue;
    HBITMAP bitmap = ::CreateBitmap(batch.Width(), rows, 1, 1, band);
    HGDIOBJ old = ::SelectObject(source, bitmap);
    ::BitBlt(dc, 0, static_cast<int>(top), batch.Width(), rows, source, 0, 0, kPaintWhereSet);
    ::SelectObject(source, old);
    ::DeleteObject(bitmap);
  }
  ::DeleteDC(source);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(brush);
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
