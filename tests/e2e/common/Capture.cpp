// Reading pixels back through a 32-bit DIB section.
#include "Capture.h"


namespace e2e {

// Copies a rectangle of a device context into a Picture by blitting it into a memory bitmap whose
// bits can be read directly. The screen and window captures both end here and differ in the
// context they pass and in what the coordinates are relative to. A width or height of zero or less
// gives an empty picture whose rectangle stays all zero.
Capture CaptureDC(HDC dc, int x, int y, int w, int h) {
  Capture c;
  if (w <= 0 || h <= 0) return c;
  c.where = Rect{x, y, w, h};
  c.pixels.resize((size_t)w * h);
  HDC mem = CreateCompatibleDC(dc);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;  // top-down rows
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, dc, x, y, SRCCOPY);
  // GDI may batch the blit, so it is flushed before the bits are read through the raw pointer.
  GdiFlush();
  // The DIB's fourth byte is not part of the colour.
  const DWORD* dib = static_cast<const DWORD*>(bits);
  for (size_t i = 0; i < c.pixels.size(); ++i) c.pixels[i] = dib[i] & 0xFFFFFF;
  // The bitmap has to leave the context before it can be deleted.
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  return c;
}

Capture CaptureScreen(int x, int y, int w, int h) {
  HDC screen = GetDC(nullptr);
  Capture c = CaptureDC(screen, x, y, w, h);
  ReleaseDC(nullptr, screen);
  return c;
}

Capture CaptureClient(HWND w) {
  RECT rc;
  GetClientRect(w, &rc);
  POINT o = {0, 0};
  ClientToScreen(w, &o);
  // GetClientRect sets left and top to 0, so right and bottom are the width and height.
  return CaptureScreen(o.x, o.y, rc.right, rc.bottom);
}

Capture CaptureOwnClient(HWND w) {
  RECT rc;
  GetClientRect(w, &rc);
  HDC dc = GetDC(w);
  Capture c = CaptureDC(dc, 0, 0, rc.right, rc.bottom);
  ReleaseDC(w, dc);
  return c;
}

}  // namespace e2e
