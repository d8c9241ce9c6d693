// Pixels read back from the screen or from a window into the shared Picture
// (0xRRGGBB values), on Windows only: used by the Win32 conformance driver
// and the snowfall benchmark.
#pragma once

#include <windows.h>

#include "common/Picture.h"

namespace e2e {

// Placed where it was read: screen coordinates for the screen, the device
// context's own for a window's.
using Capture = Picture;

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
