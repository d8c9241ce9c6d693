// FltkPlatform: timers and clocks. A timer is an FLTK timeout that arms its
// next tick and marks the timer due; the event loop runs a due timer's
// handler once every event that waits has been handled (FltkEventLoop.cpp),
// so that input goes before ticks, ticks keep their pace, a timer due twice
// ticks once, and ticks go on while a box is open. Periods below 10 ms run
// at 10 ms, the shortest a Windows timer takes.
#include "FltkInternal.h"

#include <time.h>

#include <algorithm>
#include <vector>

namespace ui {

namespace {

constexpr std::uint32_t kShortestMs = 10;

struct Timer {
  Listener* listener;
  double seconds;
  bool due = false;
};

// Registered while a timer is due, so that FLTK's wait returns as soon as it
// has handled the events that wait instead of sleeping until the next timeout.
void StayAwake(void*) {}

void Tick(void* data) {
  auto* timer = static_cast<Timer*>(data);
  Fl::repeat_timeout(timer->seconds, Tick, data);
  timer->due = true;
  if (!Fl::has_idle(StayAwake)) Fl::add_idle(StayAwake);
}

}  // namespace

struct FltkPlatform::Timers {
  std::map<Listener*, std::unique_ptr<Timer>> byListener;
  ~Timers() {
    for (auto& [listener, timer] : byListener) Fl::remove_timeout(Tick, timer.get());
    Fl::remove_idle(StayAwake);
  }
};

void FltkPlatform::TimersDeleter::operator()(Timers* timers) const { delete timers; }

bool FltkPlatform::RunDueTimers() {
  Fl::remove_idle(StayAwake);
  if (!timers_) return false;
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
  return !due.empty();
}

bool FltkPlatform::StartTimer(Listener* listener, std::uint32_t milliseconds) {
  if (!timers_) timers_.reset(new Timers);
  StopTimer(listener);
  const double seconds = std::max(milliseconds, kShortestMs) / 1000.0;
  auto timer = std::make_unique<Timer>(Timer{listener, seconds});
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
