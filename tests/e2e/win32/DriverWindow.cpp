// The driver's window: default handling for everything.
#include "DriverWindow.h"

#include <stdexcept>

#include "Harness.h"

namespace e2e {

// Makes a hidden window, and brings it or another window to the foreground by asking and then
// polling for the result.
DriverWindow::DriverWindow() {
  // Registered once, at the first construction, since a class name can be registered only once per
  // module.
  static const ATOM cls = [] {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
    wc.lpszClassName = L"VelmoraE2eDriverWindow";
    return RegisterClassW(&wc);
  }();
  hwnd = CreateWindowExW(0, MAKEINTATOM(cls), L"velmora_e2e", WS_OVERLAPPEDWINDOW, 600, 500,
                         200, 120, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!hwnd) throw std::runtime_error("the driver cannot make a window");
}

DriverWindow::~DriverWindow() { DestroyWindow(hwnd); }

bool DriverWindow::Activate() {
  ShowWindow(hwnd, SW_SHOWNORMAL);
  return ActivateWindow(hwnd);
}

bool ActivateWindow(HWND w) {
  // The system can refuse the request, hence the check.
  SetForegroundWindow(w);
  return WaitFor([&] { return GetForegroundWindow() == w; }, 3000);
}

}  // namespace e2e
