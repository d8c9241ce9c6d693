// The X window behind a form's handle, for the programs that drive a form
// from outside as a user does (the conformance suite's driver): they click
// it and read its pixels through X, never through the backend.
#pragma once

#include "../platform/Platform.h"

namespace ui {

// The X window of a form that shows; 0 for a control, a closed form or 0.
unsigned long NativeWindowOf(Handle form);

}  // namespace ui
