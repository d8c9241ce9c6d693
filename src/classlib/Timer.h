// TTimer: a system timer that runs OnTimer on the GUI thread at every Interval.
#pragma once

#include <cstdint>

#include "Component.h"
#include "Layout.h"
#include "Property.h"

struct LoadContext;

class TTimer : public TComponent, public ui::Listener {
  bool GetEnabled() const { return enabled_; }
  void SetEnabled(bool value);
  std::uint32_t GetInterval() const { return interval_; }
  void SetInterval(std::uint32_t value);
  TNotifyEvent GetOnTimer() const { return onTimer_; }
  void SetOnTimer(TNotifyEvent handler);

 public:
  explicit TTimer(TComponent* Owner) : TComponent(Owner) {}
  ~TTimer() override;

  // Changing any of these re-arms the timer: the running system timer stops,
  // and a new one starts with the current period when the timer is enabled,
  // the period is not 0 and there is a handler. Setting a value it already
  // has changes nothing. Raises EOutOfResources when no timer is left.
  Property<TTimer, bool, &TTimer::GetEnabled, &TTimer::SetEnabled> Enabled{this};
  Property<TTimer, std::uint32_t, &TTimer::GetInterval, &TTimer::SetInterval> Interval{this};
  Property<TTimer, TNotifyEvent, &TTimer::GetOnTimer, &TTimer::SetOnTimer> OnTimer{this};

  // Takes the stored switch, period and handler.
  void Load(const ComponentLayout& layout, const LoadContext& context);

 protected:
  void TimerFired() override;

 private:
  void UpdateTimer();

  bool enabled_ = true;
  std::uint32_t interval_ = 1000;
  TNotifyEvent onTimer_;
  bool armed_ = false;
};

// Makes the executable carry the themed-controls manifest; nothing at run time.
class TXPManifest : public TComponent {
 public:
  using TComponent::TComponent;
  void Load(const ComponentLayout&, const LoadContext&) {}
};
