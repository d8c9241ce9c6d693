// FltkPlatform: the application's event loop, its quit and its title. One
// loop serves the application and every open box: input goes before ticks,
// as on Windows, where a timer's tick arrives only when no other input waits.
#include "FltkInternal.h"

namespace ui {

void FltkPlatform::SetApplicationTitle(const std::string& title) { title_ = title; }

void FltkPlatform::RunEventLoop() {
  RunEventsWhile([] { return true; });
}

void FltkPlatform::RunEventsWhile(const std::function<bool()>& going) {
  while (!quitting_ && going()) {
    // Returns once it has handled an event or marked a timer due.
    Fl::wait(1e20);
    // FLTK runs the timeouts that are due before it reads the events that
    // wait: a close, key or click that came during a long tick would wait for
    // the next one too. Every event already there goes first.
    while (!quitting_ && XEventsQueued(fl_display, QueuedAfterReading) > 0) Fl::wait(0);
    if (!quitting_) RunDueTimers();
  }
}

void FltkPlatform::Quit() { quitting_ = true; }

}  // namespace ui
