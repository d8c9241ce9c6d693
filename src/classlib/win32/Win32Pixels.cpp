// Pixels: a form's pixels are held back in a batch of one colour, which
// PlatformBase hands out and has drawn when the event returns or before
// anything else changes the screen (Win32PixelPaint.cpp paints them).
#include "Win32Platform.h"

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

void Win32Platform::DoDrawAllHeldPixels() noexcept {
  for (FormData* form : state_->forms) DrawPixels(*form);
}

void Win32Platform::DoDrawHeldPixels(Handle form) noexcept {
  if (FormData* data = FormOf(form)) DrawPixels(*data);
}

PixelBatch* Win32Platform::DoPixelBatchOf(Handle form) noexcept {
  FormData* data = FormOf(form);
  return data ? &data->pixels : nullptr;
}

Rgb Win32Platform::DoGetPixel(Handle form, int x, int y) {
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

std::size_t Win32Platform::PixelScratchBytes() const {
  std::size_t bytes = 0;
  for (const FormData* form : state_->forms) bytes += form->pixels.Bytes();
  return bytes;
}

}  // namespace ui
