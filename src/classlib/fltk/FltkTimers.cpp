// FltkPlatform: timers and clocks. A timer is an FLTK timeout that arms its
// next tick before it runs its handler, so that ticks keep their pace and go
// on while the handler waits in a box. Input goes before ticks, as on
// Windows, where a tick arrives only when no other input waits: FLTK runs
// the timeouts that are due before it reads the events that wait, so a tick
// that finds an event waiting only marks its timer due, and the timer ticks
// once FLTK has handled the events, however often it came due meanwhile.
// A timer that fell behind by a period or more (the loop held up, the
// process stopped) ticks once and then a period later, as a coalesced
// system timer does. PlatformBase keeps the shortest period and the
// replacement of a timer.
#include "FltkPlatform.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace ui {

namespace {

using Clock = std::chrono::steady_clock;

struct Timer {
  FltkPlatform* platform;
  Listener* listener;
  double seconds;
  Clock::time_point next;  // when FLTK is to run the next tick
  bool due = false;
};

void Tick(void* data);

// Arms the timer's next tick from inside its own. FLTK counts a repeat from
// the time the tick was due, so that ticks keep their pace; one late by a
// period or more would then come due at once, and a stall would give two
// ticks back to back. Such a tick is followed by one a period from now: FLTK
// takes its own lateness off any delay asked for inside a timeout
// (add_timeout too), so it is asked for the period and the lateness.
void ArmNext(Timer& timer) {
  const auto now = Clock::now();
  const double late = std::chrono::duration<double>(now - timer.next).count();
  if (late < timer.seconds) {
    Fl::repeat_timeout(timer.seconds, Tick, &timer);
    timer.next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timer.seconds));
  } else {
    Fl::repeat_timeout(timer.seconds + late, Tick, &timer);
    timer.next = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timer.seconds));
  }
}

// Events that the X server has sent and FLTK has not handled yet.
bool InputWaits() { return XEventsQueued(fl_display, QueuedAfterReading) > 0; }

// Runs while a timer is due: FLTK calls it on every wait before it handles
// the events (and, while it is there, does not sleep), so it ticks only once
// no event waits.
void TickWhenNoInput(void* data) {
  if (InputWaits()) return;
  static_cast<FltkPlatform*>(data)->RunDueTimers();
}

void Tick(void* data) {
  auto* timer = static_cast<Timer*>(data);
  ArmNext(*timer);
  FltkPlatform* platform = timer->platform;
  if (InputWaits()) {
    timer->due = true;
    if (!Fl::has_idle(TickWhenNoInput, platform)) Fl::add_idle(TickWhenNoInput, platform);
    return;
  }
  // The handler may stop or restart this timer, which deletes it: nothing
  // of it is read after.
  timer->due = false;
  Listener* listener = timer->listener;
  platform->Dispatch([listener] { listener->TimerFired(); });
}

}  // namespace

struct FltkPlatform::Timers {
  std::map<Listener*, std::unique_ptr<Timer>> byListener;
  FltkPlatform* platform = nullptr;
  ~Timers() {
    for (auto& [listener, timer] : byListener) Fl::remove_timeout(Tick, timer.get());
    Fl::remove_idle(TickWhenNoInput, platform);
  }
};

void FltkPlatform::TimersDeleter::operator()(Timers* timers) const { delete timers; }

void FltkPlatform::RunDueTimers() {
  Fl::remove_idle(TickWhenNoInput, this);
  if (!timers_) return;
  std::vector<Listener*> due;
  for (auto& [listener, timer] : timers_->byListener)
    if (timer->due) due.push_back(listener);
  for (Listener* listener : due) {
    // An earlier handler may have stopped or restarted this timer.
    auto it = timers_->byListener.find(listener);
    if (it == timers_->byListener.end() || !it->second->due) continue;
    it->second->due = false;
    Dispatch([listener] { listener->TimerFired(); });
  }
}

bool FltkPlatform::DoStartTimer(Listener* listener, std::uint32_t milliseconds) {
  Open();  // a tick looks at the display's queue
  if (!timers_) {
    timers_.reset(new Timers);
    timers_->platform = this;
  }
  const double seconds = milliseconds / 1000.0;
  auto timer = std::make_unique<Timer>(
      Timer{this, listener, seconds,
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds))});
  Fl::add_timeout(seconds, Tick, timer.get());
  timers_->byListener[listener] = std::move(timer);
  return true;
}

void FltkPlatform::StopTimer(Listener* listener) {
  if (!timers_) return;
  auto it = timers_->byListener.find(listener);
  if (it == timers_->byListener.end()) return;
  Fl::remove_timeout(Tick, it->second.get());
  timers_->byListener.erase(it);
}

bool FltkPlatform::ReadPreciseCounter(std::uint64_t& value) {
  timespec now = {};
  if (::clock_gettime(CLOCK_MONOTONIC, &now) != 0) return false;
  value = static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
  return true;
}

std::uint32_t FltkPlatform::MillisecondsSinceBoot() {
  timespec now = {};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                                    static_cast<std::uint64_t>(now.tv_nsec) / 1000000u);
}

}  // namespace ui
