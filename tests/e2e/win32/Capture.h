// Pixels read back from the screen or from a window, as 0x00RRGGBB values:
// shared by the end-to-end driver and the snowfall benchmark.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

namespace e2e {

struct Capture {
  int width = 0, height = 0;
  std::vector<DWORD> pixels;  // row by row, 0x00RRGGBB
  DWORD At(int x, int y) const { return pixels[(size_t)y * width + x] & 0xFFFFFF; }
  size_t Count(DWORD color) const;
  bool operator==(const Capture& other) const = default;
};

// A rectangle of a device context.
Capture CaptureDC(HDC dc, int x, int y, int w, int h);
// A rectangle of the screen, in screen coordinates.
Capture CaptureScreen(int x, int y, int w, int h);
// A window's client area as the screen shows it: works for a window of any process.
Capture CaptureClient(HWND w);
// A window's client area through its own device context: for a window of
// this process, read before anything else can cover it.
Capture CaptureOwnClient(HWND w);

}  // namespace e2e
