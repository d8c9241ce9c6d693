// HeadlessPlatform: windows, pixels, timers and boxes kept in memory.
#include "HeadlessPlatform.h"

#include <algorithm>
#include <stdexcept>

namespace ui {

HeadlessPlatform::Window& HeadlessPlatform::Get(Handle window) {
  return const_cast<Window&>(static_cast<const HeadlessPlatform*>(this)->Get(window));
}

const HeadlessPlatform::Window& HeadlessPlatform::Get(Handle window) const {
  if (window == 0 || window > windows_.size() || !windows_[window - 1].alive)
    throw std::logic_error("headless: no window with handle " + std::to_string(window));
  return windows_[window - 1];
}

const HeadlessPlatform::Window& HeadlessPlatform::Info(Handle window) const { return Get(window); }

Handle HeadlessPlatform::CreateForm(const FormDesc& desc, Listener* listener) {
  Window w;
  w.isForm = true;
  w.text = desc.caption;
  w.icon = desc.icon;
  w.left = desc.left;
  w.top = desc.top;
  w.width = desc.width;
  w.height = desc.height;
  w.color = desc.color;
  w.font = desc.font;
  w.listener = listener;
  windows_.push_back(w);
  Resize(windows_.back());
  return windows_.size();
}

Handle HeadlessPlatform::CreateControl(Handle form, const ControlDesc& desc, Listener* listener) {
  Get(form);
  Window w;
  w.parent = form;
  w.kind = desc.kind;
  w.text = desc.text;
  w.hint = desc.hint;
  w.showHint = desc.showHint;
  w.wordWrap = desc.wordWrap;
  w.left = desc.left;
  w.top = desc.top;
  w.width = desc.width;
  w.height = desc.height;
  w.visible = true;
  w.listener = listener;
  windows_.push_back(w);
  return windows_.size();
}

void HeadlessPlatform::Destroy(Handle window) {
  Get(window).alive = false;
  for (std::size_t i = 0; i < windows_.size(); ++i)
    if (windows_[i].alive && windows_[i].parent == window) windows_[i].alive = false;
  if (focus_ && !windows_[focus_ - 1].alive) focus_ = 0;
}

void HeadlessPlatform::DestroyWindow(Handle window) { Destroy(window); }

void HeadlessPlatform::SetTabOrder(Handle form, const std::vector<Handle>& controls) {
  Get(form).tabOrder = controls;
}

void HeadlessPlatform::SetVisible(Handle window, bool visible) {
  Get(window).visible = visible;
  changes_.push_back({visible ? Change::Show : Change::Hide, window});
}

void HeadlessPlatform::ShowForm(Handle form) {
  Window& w = Get(form);
  w.visible = true;
  changes_.push_back({Change::Show, form});
  if (w.activated) return;
  w.activated = true;
  for (Handle control : w.tabOrder) {
    const Window& c = Get(control);
    if (c.visible && c.enabled) {
      focus_ = control;
      break;
    }
  }
}

void HeadlessPlatform::Resize(Window& form) {
  switch (form.state) {
    case ShowState::Minimized: form.client = {0, 0}; break;
    case ShowState::Maximized: form.client = {kWorkArea.width, kWorkArea.height - kCaption}; break;
    case ShowState::Normal:
      form.client = {std::max(0, form.width - 2 * kFrame),
                     std::max(0, form.height - 2 * kFrame - kCaption)};
      break;
  }
  form.pixels.assign(static_cast<std::size_t>(form.client.width) * form.client.height, form.color);
  if (form.listener) form.listener->Resized(form.client);
}

void HeadlessPlatform::SetShowState(Handle form, ShowState state) {
  Window& w = Get(form);
  if (w.state == state) return;
  w.state = state;
  changes_.push_back({Change::State, form, nullptr, static_cast<std::uint32_t>(state)});
  Resize(w);  // a new size repaints the whole client area
}

void HeadlessPlatform::Repaint(Handle form) {
  Window& w = Get(form);
  std::fill(w.pixels.begin(), w.pixels.end(), w.color);
}

void HeadlessPlatform::SetPixel(Handle form, int x, int y, Color color) {
  Window& w = Get(form);
  pixelWrites_.push_back({x, y, color});
  if (x < 0 || y < 0 || x >= w.client.width || y >= w.client.height) return;
  // Child controls are clipped out of the form's drawing.
  for (const Window& c : windows_) {
    if (c.alive && c.parent == form && c.visible && x >= c.left && x < c.left + c.width &&
        y >= c.top && y < c.top + c.height)
      return;
  }
  w.pixels[static_cast<std::size_t>(y) * w.client.width + x] = color;
}

Color HeadlessPlatform::GetPixel(Handle form, int x, int y) {
  const Window& w = Get(form);
  if (x < 0 || y < 0 || x >= w.client.width || y >= w.client.height) return 0xFFFFFFFF;
  return w.pixels[static_cast<std::size_t>(y) * w.client.width + x];
}

std::size_t HeadlessPlatform::CountPixels(Handle form, Color color) const {
  const Window& w = Get(form);
  return static_cast<std::size_t>(std::count(w.pixels.begin(), w.pixels.end(), color));
}

bool HeadlessPlatform::StartTimer(Listener* listener, std::uint32_t milliseconds) {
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
    now_ = std::max(now_, next->second.due);
    next->second.due += next->second.period;
    Listener* listener = const_cast<Listener*>(next->first);
    ++ticks_[listener];
    Deliver([listener] { listener->TimerFired(); });
  }
  now_ = std::max(now_, target);
}

void HeadlessPlatform::Click(Handle button) {
  Window& w = Get(button);
  if (!w.visible || !w.enabled || !Get(w.parent).enabled) return;
  Listener* listener = w.listener;
  Deliver([listener] { listener->Clicked(); });
}

void HeadlessPlatform::TypeText(Handle edit, const std::string& text) {
  Window& w = Get(edit);
  if (w.kind != ControlKind::Edit) throw std::logic_error("headless: typing into a non-entry");
  w.text = text;
}

void HeadlessPlatform::Close(Handle form) {
  Listener* listener = Get(form).listener;
  Destroy(form);
  Deliver([listener] { listener->Closed(); });
}

int HeadlessPlatform::ShowMessageBox(Handle owner, const std::string& text,
                                     const std::string& caption, unsigned flags) {
  // A box owned by a form disables that form; one of the application's own
  // disables every visible and enabled form.
  std::vector<Handle> disabled;
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    Window& w = windows_[i];
    const Handle h = i + 1;
    if (!w.alive || !w.isForm || !w.enabled) continue;
    if (owner ? h == owner : w.visible) {
      w.enabled = false;
      disabled.push_back(h);
    }
  }
  boxes_.push_back({owner, text, caption, flags, now_, disabled});
  const MessageBoxCall call = boxes_.back();
  int result = 1;  // OK
  if (onMessageBox) result = onMessageBox(call);
  for (Handle h : disabled)
    if (windows_[h - 1].alive) windows_[h - 1].enabled = true;
  return result;
}

bool HeadlessPlatform::QueryPerformanceCounter(std::uint64_t& value) {
  if (!counter_) return false;
  value = *counter_;
  return true;
}

}  // namespace ui
