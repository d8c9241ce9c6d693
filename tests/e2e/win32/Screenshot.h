// Screenshots of the X display, as a person sees it, saved in the
// screenshot folder under a name that says what they show.
#pragma once

namespace e2e {

void Screenshot(const char* name);

}  // namespace e2e
