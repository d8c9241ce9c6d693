// The system window behind a handle, for the programs that drive a form from
// outside as a user does (the conformance suite's driver): they click it and
// read the screen through the system, never through the backend.
#pragma once

#include <windows.h>

#include "../platform/Platform.h"

namespace ui {

// The window of a form or control; null for 0.
HWND NativeWindowOf(Handle handle);

}  // namespace ui
