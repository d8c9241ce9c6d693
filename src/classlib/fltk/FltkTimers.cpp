// FltkPlatform: timers and clocks. A timer is an FLTK timeout that arms its
// next tick before it runs its handler, so that ticks keep their pace and go
// on while the handler waits in a box. PlatformBase keeps the shortest
// period and the replacement of a listener's timer.
#include "FltkPlatform.h"

#include <time.h>

#include <algorithm>

namespace ui {

namespace {

struct Timer {
  FltkPlatform* platform;
  Listener* listener;
  double seconds;
};

void Tick(void* data) {
  auto* timer = static_cast<Timer*>(data);
  Fl::repeat_timeout(timer->seconds, Tick, data);
  // The handler may stop or restart this timer, which deletes it: nothing
  // of it is read after.
  FltkPlatform* platform = timer->platform;
  Listener* listener = timer->listener;
  platform->Dispatch([listener] { listener->TimerFired(); });
}

}  // namespace

struct FltkPlatform::Timers {
  std::map<Listener*, std::unique_ptr<Timer>> byListener;
  ~Timers() {
    for (auto& [listener, timer] : byListener) Fl::remove_timeout(Tick, timer.get());
  }
};

void FltkPlatform::TimersDeleter::operator()(Timers* timers) const { delete timers; }

bool FltkPlatform::ArmTimer(Listener* listener, std::uint32_t milliseconds) {
  if (!timers_) timers_.reset(new Timers);
  const double seconds = milliseconds / 1000.0;
  auto timer = std::make_unique<Timer>(Timer{this, listener, seconds});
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
