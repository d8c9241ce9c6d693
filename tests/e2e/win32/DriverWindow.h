// A plain top-level window of the driver's own process: something else for
// the activation to go to, and a window of another process to name in a
// message to the program.
#pragma once

#include <windows.h>

namespace e2e {

class DriverWindow {
 public:
  DriverWindow();
  ~DriverWindow();
  DriverWindow(const DriverWindow&) = delete;
  DriverWindow& operator=(const DriverWindow&) = delete;

  // Shows it (it is made hidden, so that making it takes nothing away) and
  // makes it the foreground window; true when it became so (bounded wait).
  bool Activate();

  HWND hwnd = nullptr;
};

// Makes w the foreground window; true when it became so (bounded wait).
bool ActivateWindow(HWND w);

}  // namespace e2e
