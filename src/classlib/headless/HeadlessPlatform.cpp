// HeadlessPlatform: windows, pixels, timers and boxes kept in memory.
#include "HeadlessPlatform.h"

#include <algorithm>
#include <memory>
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

HeadlessPlatform::Window& HeadlessPlatform::NewWindow(const std::string& text, Rect bounds,
                                                     Listener* listener) {
  windows_.emplace_back();
  Window& w = windows_.back();
  w.text = text;
  w.bounds = bounds;
  w.listener = listener;
  return w;
}

std::unique_ptr<Platform> CreatePlatform() { return std::make_unique<HeadlessPlatform>(); }

Handle HeadlessPlatform::CreateForm(const FormDesc& desc, Listener* listener) {
  if (failForms_) throw std::runtime_error("cannot create a window");
  Window& w = NewWindow(desc.caption, desc.bounds, listener);
  w.isForm = true;
  w.icon = desc.icon;
  w.color = desc.color;
  w.font = desc.font;
  Resize(windows_.back());
  return windows_.size();
}

Handle HeadlessPlatform::CreateControl(Handle form, const ControlDesc& desc, Listener* listener) {
  if (!Get(form).isForm) throw std::logic_error("headless: a control needs a form");
  Window& w = NewWindow(desc.text, desc.bounds, listener);
  w.parent = form;
  w.kind = desc.kind;
  w.hint = desc.hint;
  w.wordWrap = desc.wordWrap;
  w.visible = true;
  return windows_.size();
}

void HeadlessPlatform::Destroy(Handle window) {
  Get(window).alive = false;
  for (std::size_t i = 0; i < windows_.size(); ++i)
    if (windows_[i].alive && windows_[i].parent == window) windows_[i].alive = false;
  if (focus_ && !windows_[focus_ - 1].alive) focus_ = 0;
  if (active_ == window) active_ = 0;
}

void HeadlessPlatform::SetTabOrder(Handle form, const Handle* controls, std::size_t count) {
  Get(form).tabOrder.assign(controls, controls + count);
}

void HeadlessPlatform::SetVisible(Handle window, bool visible) {
  Get(window).visible = visible;
  changes_.push_back({visible ? Change::Show : Change::Hide, window});
}

void HeadlessPlatform::ShowForm(Handle form, ShowState state) {
  Window& w = Get(form);
  w.visible = true;
  changes_.push_back({Change::Show, form});
  if (state != w.state) {
    w.state = state;
    Resize(w);
  }
  if (state != ShowState::Minimized) Activate(form);
}

void HeadlessPlatform::Activate(Handle form) {
  Window& w = Get(form);
  if (!w.isForm) throw std::logic_error("headless: only a form can be active");
  if (active_ == form) return;
  Deactivate();
  active_ = form;
  focus_ = form;  // until the form says where its focus goes
  Listener* listener = w.listener;
  Deliver([listener] { listener->Activated(); });
}

void HeadlessPlatform::Deactivate() {
  if (!active_) return;
  Listener* listener = Get(active_).listener;
  Deliver([listener] { listener->Deactivated(); });
  active_ = 0;
  focus_ = 0;
}

void HeadlessPlatform::SwitchAway() { Deactivate(); }

void HeadlessPlatform::SetFocus(Handle window) {
  // As on the desktop, nothing stops the focus from going to a control that
  // is hidden or disabled: keeping it away is the library's business.
  Get(window);
  focus_ = window;
}

void HeadlessPlatform::PressKey(Key key, char character) {
  if (!focus_ || !active_ || !Get(active_).enabled) return;
  Window& w = Get(focus_);
  if (w.isForm) return;  // the form itself takes no keys
  if (w.kind == ControlKind::Edit) {
    if (key == Key::Character) w.text.push_back(character);
    return;
  }
  // The system does not ask whether the button still shows: a hidden button
  // with the focus would be pressed all the same.
  if (key == Key::Enter || key == Key::Space) {
    Listener* listener = w.listener;
    Deliver([listener] { listener->Clicked(); });
  }
}

void HeadlessPlatform::ClickNotice(Handle window) {
  if (window == 0 || window > windows_.size()) return;  // not a window of ours
  const Window& w = windows_[window - 1];
  if (!w.alive || w.isForm || w.kind == ControlKind::Edit) return;
  Listener* listener = w.listener;
  Deliver([listener] { listener->Clicked(); });
}

void HeadlessPlatform::Resize(Window& form) {
  switch (form.state) {
    case ShowState::Minimized: form.client = {0, 0}; break;
    case ShowState::Maximized: form.client = {kWorkArea.width, kWorkArea.height - kCaption}; break;
    case ShowState::Normal:
      form.client = {std::max(0, form.bounds.width - 2 * kFrame),
                     std::max(0, form.bounds.height - 2 * kFrame - kCaption)};
      break;
  }
  form.pixels.assign(static_cast<std::size_t>(form.client.width) * form.client.height,
                     ColorValue(form.color));
  if (form.listener) {
    Listener* listener = form.listener;
    const Size client = form.client;
    Deliver([listener, client] { listener->Resized(client); });
  }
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
  std::fill(w.pixels.begin(), w.pixels.end(), ColorValue(w.color));
}

void HeadlessPlatform::SetPixel(Handle form, int x, int y, Rgb color) {
  Window& w = Get(form);
  pixelWrites_.push_back({x, y, color});
  if (x < 0 || y < 0 || x >= w.client.width || y >= w.client.height) return;
  // Child controls are clipped out of the form's drawing.
  for (const Window& c : windows_) {
    const Rect& r = c.bounds;
    if (c.alive && c.parent == form && c.visible && x >= r.left && x < r.left + r.width &&
        y >= r.top && y < r.top + r.height)
      return;
  }
  w.pixels[static_cast<std::size_t>(y) * w.client.width + x] = color;
}

Rgb HeadlessPlatform::GetPixel(Handle form, int x, int y) {
  const Window& w = Get(form);
  if (x < 0 || y < 0 || x >= w.client.width || y >= w.client.height) return 0xFFFFFFFF;
  return w.pixels[static_cast<std::size_t>(y) * w.client.width + x];
}

std::size_t HeadlessPlatform::CountPixels(Handle form, Rgb color) const {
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

Rgb HeadlessPlatform::SystemColorValue(SystemColor color) {
  auto it = theme_.find(color);
  if (it == theme_.end()) throw std::logic_error("headless: the test set no value for a theme colour");
  return it->second;
}

Rgb HeadlessPlatform::ColorValue(const ColorDesc& color) {
  return color.isSystem ? SystemColorValue(color.system) : color.rgb;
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
  if (active_ == form) Deactivate();
  Destroy(form);
  Deliver([listener] { listener->Closed(); });
}

void HeadlessPlatform::OpenBox(Handle owner, const std::string& text, const std::string& caption,
                               BoxStyle style, BoxClosed closed) {
  // As the system does: a box owned by a form disables that form while it is open.
  const bool disableOwner = owner && Get(owner).enabled;
  if (disableOwner) Get(owner).enabled = false;
  std::vector<Handle> disabled;
  for (std::size_t i = 0; i < windows_.size(); ++i)
    if (windows_[i].alive && windows_[i].isForm && !windows_[i].enabled) disabled.push_back(i + 1);
  boxes_.push_back({owner, text, caption, style, now_, disabled});
  OpenedBox box{disableOwner ? owner : 0, std::move(closed)};
  if (boxesWait_) {
    open_.push_back(std::move(box));
    return;
  }
  const MessageBoxCall call = boxes_.back();
  BoxResult result = BoxResult::Ok;
  try {
    if (onMessageBox) result = onMessageBox(call);
  } catch (...) {
    // The box could not be shown: nothing opened, and nothing will close.
    if (box.disabledOwner) Get(box.disabledOwner).enabled = true;
    throw;
  }
  Finish(std::move(box), result);
}

bool HeadlessPlatform::CloseBox(BoxResult result) {
  if (open_.empty()) return false;
  OpenedBox box = std::move(open_.back());
  open_.pop_back();
  Finish(std::move(box), result);
  return true;
}

void HeadlessPlatform::Finish(OpenedBox box, BoxResult result) {
  const Handle owner = box.disabledOwner;
  if (owner && windows_[owner - 1].alive) windows_[owner - 1].enabled = true;
  Deliver([&box, result] { box.closed(result); });
}

bool HeadlessPlatform::ReadPreciseCounter(std::uint64_t& value) {
  if (!counter_) return false;
  value = *counter_;
  return true;
}

}  // namespace ui
