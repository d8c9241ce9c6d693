// Reading pixels back through a 32-bit DIB section.
#include "Capture.h"

#include <cstring>

namespace e2e {

// Copies a rectangle of a device context into a vector of pixels. The screen and window variants
// only choose the context and origin, then release the context once CaptureDC has copied the
// pixels out. An empty or negative size gives an empty Capture.
size_t Capture::Count(DWORD color) const {
  size_t n = 0;
  for (DWORD p : pixels) n += (p & 0xFFFFFF) == color;
  return n;
}

Capture CaptureDC(HDC dc, int x, int y, int w, int h) {
  Capture c;
  if (w <= 0 || h <= 0) return c;
  c.width = w;
  c.height = h;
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
  // GDI may batch the blit, so it has to be flushed before the bitmap's memory is read directly.
  GdiFlush();
  memcpy(c.pixels.data(), bits, c.pixels.size() * 4);
  // A bitmap cannot be deleted while it is selected into a context.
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
