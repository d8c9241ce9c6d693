// The system window behind a handle.
#include "Win32Native.h"

#include "Win32Platform.h"

namespace ui {

HWND NativeWindowOf(Handle handle) { return Wnd(handle); }

}  // namespace ui
