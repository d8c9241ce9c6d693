// FltkPlatform: the application's event loop, its quit and its title. Input
// goes before ticks in every FLTK wait (FltkTimers.cpp), this loop's and a
// box's alike.
#include "FltkPlatform.h"

namespace ui {

void FltkPlatform::SetApplicationTitle(const std::string& title) { title_ = title; }

void FltkPlatform::RunEventLoop() {
  while (!quitting_) Fl::wait(1e20);
}

void FltkPlatform::Quit() { quitting_ = true; }

}  // namespace ui
