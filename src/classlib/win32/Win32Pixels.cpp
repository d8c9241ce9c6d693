// Pixels: a form's pixels are held back in a batch of one colour and put on
// the screen together when the event returns; a pixel of another colour puts
// the batch on the screen first (Win32PixelPaint.cpp paints them).
#include "Win32Internal.h"

namespace ui {


COLORREF ColorRefOf(const ColorDesc& color) {
  if (!color.isSystem) return color.rgb;
  static const int kIndexes[] = {COLOR_WINDOWTEXT, COLOR_WINDOW, COLOR_BTNFACE, COLOR_BTNTEXT};
  return ::GetSysColor(kIndexes[static_cast<int>(color.system)]);
}

void DrawPixels(FormData& form) {
  if (form.pixels.Empty()) return;
  if (form.hwnd) PaintPixels(form.hwnd, form.pixels);
  form.pixels.Clear();  // nothing of the pixels is kept past the event
}

void Win32Platform::State::ShowPendingPixels() {
  for (FormData* form : forms) DrawPixels(*form);
}

PixelBatch* Win32Platform::PixelBatchOf(Handle form) {
  FormData* data = FormOf(form);
  return data ? &data->pixels : nullptr;
}

void Win32Platform::SetPixel(Handle form, int x, int y, Rgb color) {
  FormData* data = FormOf(form);
  if (!data) return;
  if (!data->pixels.HasColor(color)) {
    DrawPixels(*data);  // the ones before it, as they were set
    data->pixels.SetColor(color & 0xFFFFFF);
  }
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
