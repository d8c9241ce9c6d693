// The platform this build runs the program on: FLTK on X11.
#include "FltkInternal.h"

namespace ui {

std::unique_ptr<Platform> CreatePlatform() { return std::make_unique<FltkPlatform>(); }

}  // namespace ui
