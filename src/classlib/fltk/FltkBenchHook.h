// The FLTK backend's one public part besides CreatePlatform: a hook for the
// native benchmark, which times a tick of its own outside the event loop and
// draws beside the program on the same window. The backend (FltkPlatform.h
// and a file a concern) implements the seam on FLTK 1.3 and X11: forms in the
// window manager's frame, edits and buttons with hints, keys, boxes, timers
// after input, the bell, batched pixels, pastes, titles, any display depth.
#pragma once

#include "../platform/Platform.h"

namespace ui {

// Puts the pixels that platform (made by CreatePlatform in this build) holds
// back on the screen now, as the backend does when an event returns.
void FltkFlushPixels(Platform& platform);

// The X window id of a form's client area; 0 for a handle that is no shown form.
unsigned long FltkWindowOf(Handle form);

// The bytes of the copy of its client area that a form keeps for dense
// batches (shared with the X server); 0 while it has none.
std::size_t FltkCopyBytes(Handle form);

}  // namespace ui
