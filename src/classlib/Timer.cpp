// TTimer's re-arming rules on top of the platform's timers.
#include "Timer.h"

#include "LoadContext.h"

TTimer::~TTimer() {
  if (armed_) Platform().StopTimer(this);
}

void TTimer::Load(const ComponentLayout& layout, const LoadContext& context) {
  Enabled = layout.Enabled;
  Interval = layout.Interval;
  if (layout.OnTimer) OnTimer = context.Handler(layout.OnTimer);
}

void TTimer::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  UpdateTimer();
}

void TTimer::SetInterval(std::uint32_t value) {
  if (value == interval_) return;
  interval_ = value;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  onTimer_ = std::move(handler);
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  ui::Platform& platform = Platform();
  if (armed_) {
    platform.StopTimer(this);
    armed_ = false;
  }
  // A period of 0 is armed too: the platform keeps the rule that it never ticks.
  if (enabled_ && onTimer_) {
    if (!platform.StartTimer(this, interval_)) throw EOutOfResources("Not enough timers available");
    armed_ = true;
  }
}

void TTimer::TimerFired() {
  // Copy the handler: it may change the timer while it runs.
  TNotifyEvent handler = onTimer_;
  if (handler) handler(this);
}
