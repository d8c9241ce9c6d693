// HeadlessPlatform: timers on a clock of its own that only Advance and Stall
// move on, and the clocks for the seed, which the test sets.
#include "HeadlessPlatform.h"

#include <algorithm>
#include <stdexcept>

namespace ui {

bool HeadlessPlatform::DoStartTimer(Listener* listener, std::uint32_t milliseconds) {
  if (milliseconds == 0) throw std::logic_error("headless: a timer needs a period");
  timers_.erase(listener);
  if (timerLimit_ >= 0 && timers_.size() >= static_cast<std::size_t>(timerLimit_)) return false;
  timers_[listener] = {milliseconds, now_ + milliseconds, armings_++};
  changes_.push_back({Change::TimerStart, 0, listener, milliseconds});
  return true;
}

void HeadlessPlatform::StopTimer(Listener* listener) {
  if (timers_.erase(listener)) changes_.push_back({Change::TimerStop, 0, listener});
}

int HeadlessPlatform::Ticks(const Listener* timer) const {
  auto it = ticks_.find(timer);
  return it == ticks_.end() ? 0 : it->second;
}

std::optional<std::uint32_t> HeadlessPlatform::TimerPeriod(const Listener* timer) const {
  auto it = timers_.find(timer);
  if (it == timers_.end()) return std::nullopt;
  return it->second.period;
}

void HeadlessPlatform::Advance(std::uint64_t milliseconds) {
  const std::uint64_t target = now_ + milliseconds;
  for (;;) {
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->second.due > target) continue;
      if (next == timers_.end() || it->second.due < next->second.due ||
          (it->second.due == next->second.due && it->second.order < next->second.order))
        next = it;
    }
    if (next == timers_.end()) break;
    // A tick that fell behind (a stall) comes once, and the next a period later.
    now_ = std::max(now_, next->second.due);
    next->second.due = now_ + next->second.period;
    Listener* listener = const_cast<Listener*>(next->first);
    ++ticks_[listener];
    Dispatch([listener] { listener->TimerFired(); });
  }
  now_ = std::max(now_, target);
}

bool HeadlessPlatform::ReadPreciseCounter(std::uint64_t& value) {
  if (!counter_) return false;
  value = *counter_;
  return true;
}

}  // namespace ui
