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
  const Handle handle = windows_.size();
  if (holdPixels_) batches_[handle] = std::make_unique<PixelBatch>();
  Resize(handle);
  return handle;
}

Handle HeadlessPlatform::DoCreateControl(Handle form, const ControlDesc& desc, Listener* listener) {
  if (!Get(form).isForm) throw std::logic_error("headless: a control needs a form");
  Window& w = NewWindow(desc.text, desc.bounds, listener);
  w.parent = form;
  w.kind = desc.kind;
  w.hint = desc.hint;
  w.wordWrap = desc.wordWrap;
  w.visible = true;
  return windows_.size();
}

void HeadlessPlatform::DoDestroy(Handle window) {
  Get(window).alive = false;
  // The canvas of the form keeps its batch: it stays, with no pixel to hold.
  if (auto it = batches_.find(window); it != batches_.end()) {
    it->second->Clear();
    it->second->Resize(0, 0);
  }
  for (std::size_t i = 0; i < windows_.size(); ++i)
    if (windows_[i].alive && windows_[i].parent == window) windows_[i].alive = false;
  if (focus_ && !windows_[focus_ - 1].alive) focus_ = 0;
  if (active_ == window) active_ = 0;
}

void HeadlessPlatform::SetTabOrder(Handle form, const Handle* controls, std::size_t count) {
  Get(form).tabOrder.assign(controls, controls + count);
}

void HeadlessPlatform::DoSetVisible(Handle window, bool visible) {
  Get(window).visible = visible;
  changes_.push_back({visible ? Change::Show : Change::Hide, window});
  screenLog_.push_back({visible ? Shown::Show : Shown::Hide, window});
}

void HeadlessPlatform::DoSetText(Handle window, const std::string& text) {
  Get(window).text = text;
  screenLog_.push_back({Shown::Text, window});
}

void HeadlessPlatform::DoSetEnabled(Handle window, bool enabled) {
  Get(window).enabled = enabled;
  screenLog_.push_back({enabled ? Shown::Enable : Shown::Disable, window});
}

void HeadlessPlatform::DoShowForm(Handle form, ShowState state) {
  Window& w = Get(form);
  w.visible = true;
  changes_.push_back({Change::Show, form});
  screenLog_.push_back({Shown::Show, form});
  if (state != w.state) {
    w.state = state;
    Resize(form);
  }
  if (state != ShowState::Minimized) SystemActivate(form);
}

void HeadlessPlatform::DoActivate(Handle form) {
  // A form closed meanwhile cannot be activated; the system ignores the request.
  if (form == 0 || form > windows_.size() || !windows_[form - 1].alive) return;
  MakeActive(form);
}

void HeadlessPlatform::SystemActivate(Handle form) {
  // A form that a box of its own keeps waiting hands the activation to the box.
  if (!Get(form).enabled) return;
  if (!AcceptActivation(form)) return;
  MakeActive(form);
}

void HeadlessPlatform::MakeActive(Handle form) {
  Window& w = Get(form);
  if (!w.isForm) throw std::logic_error("headless: only a form can be active");
  if (active_ == form) return;
  Deactivate();
  active_ = form;
  focus_ = form;  // until the form says where its focus goes
  Listener* listener = w.listener;
  Dispatch([listener] { listener->Activated(); });
}

void HeadlessPlatform::Deactivate() {
  if (!active_) return;
  Listener* listener = Get(active_).listener;
  Dispatch([listener] { listener->Deactivated(); });
  active_ = 0;
  focus_ = 0;
}

void HeadlessPlatform::SwitchAway() { Deactivate(); }

void HeadlessPlatform::DoSetFocus(Handle window) {
  // As on the desktop, nothing stops the focus from going to a control that
  // is hidden or disabled: keeping it away is the library's business.
  Get(window);
  focus_ = window;
}

void HeadlessPlatform::Tab(bool back) {
  const std::vector<Handle>& order = Get(active_).tabOrder;
  const std::size_t n = order.size();
  std::size_t at = back ? 0 : n - 1;  // from the focused control, or from either end
  for (std::size_t i = 0; i < n; ++i)
    if (order[i] == focus_) at = i;
  for (std::size_t step = 1; step <= n; ++step) {
    const Handle next = order[(at + (back ? n - step : step)) % n];
    const Window& c = Get(next);
    if (c.visible && c.enabled) {
      focus_ = next;
      return;
    }
  }
}

Handle HeadlessPlatform::ControlAt(Handle form, int x, int y) const {
  Get(form);
  for (std::size_t i = windows_.size(); i-- > 0;) {  // the last made lies on top
    const Window& c = windows_[i];
    const Rect& r = c.bounds;
    if (c.alive && c.parent == form && c.visible && x >= r.left && x < r.left + r.width &&
        y >= r.top && y < r.top + r.height)
      return i + 1;
  }
  return 0;
}

void HeadlessPlatform::PressKey(Key key, char character) {
  if (!active_ || !Get(active_).enabled) return;
  if (key == Key::Tab || key == Key::ShiftTab) {
    if (!Get(active_).tabOrder.empty()) Tab(key == Key::ShiftTab);
    return;
  }
  if (!focus_) return;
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
    Dispatch([listener] { listener->Clicked(); });
  }
}

void HeadlessPlatform::ClickNotice(Handle window) {
  if (window == 0 || window > windows_.size()) return;  // not a window of ours
  const Window& w = windows_[window - 1];
  if (!w.alive || !w.listener) return;
  Listener* listener = w.listener;
  Dispatch([listener] { listener->Clicked(); });
}

void HeadlessPlatform::Resize(Handle handle) {
  DrawHeldPixels(handle);  // a batch holds pixels of one client size
  Window& form = Get(handle);
  switch (form.state) {
    case ShowState::Minimized: form.client = {0, 0}; break;
    case ShowState::Maximized: form.client = {kWorkArea.width, kWorkArea.height - kFrameCaption}; break;
    case ShowState::Normal: form.client = ClientSizeOf(form.bounds); break;
  }
  if (auto it = batches_.find(handle); it != batches_.end())
    it->second->Resize(form.client.width, form.client.height);
  form.pixels.assign(static_cast<std::size_t>(form.client.width) * form.client.height,
                     ColorValue(form.color));
  if (form.listener) {
    Listener* listener = form.listener;
    const Size client = form.client;
    Dispatch([listener, client] { listener->Resized(client); });
  }
}

void HeadlessPlatform::DoSetShowState(Handle form, ShowState state) {
  Window& w = Get(form);
  if (showStateLag_) {
    lagging_[form] = state;
    return;
  }
  lagging_.erase(form);
  if (w.state == state) return;
  w.state = state;
  changes_.push_back({Change::State, form, nullptr, static_cast<std::uint32_t>(state)});
  screenLog_.push_back({Shown::State, form});
  Resize(form);  // a new size repaints the whole client area
}

void HeadlessPlatform::CatchUp() {
  const bool lag = showStateLag_;
  showStateLag_ = false;
  auto pending = std::move(lagging_);
  lagging_.clear();
  for (const auto& [form, state] : pending)
    if (windows_[form - 1].alive) DoSetShowState(form, state);
  showStateLag_ = lag;
}

void HeadlessPlatform::Repaint(Handle form) {
  Window& w = Get(form);
  std::fill(w.pixels.begin(), w.pixels.end(), ColorValue(w.color));
}

PixelBatch* HeadlessPlatform::HeldPixels(Handle form) {
  auto it = batches_.find(form);
  return it == batches_.end() ? nullptr : it->second.get();
}

void HeadlessPlatform::DrawHeldPixels(Handle form) noexcept {
  auto it = batches_.find(form);
  if (it == batches_.end() || it->second->Empty()) return;
  PixelBatch& batch = *it->second;
  const Rgb color = batch.Color();
  screenLog_.push_back({Shown::Pixels, form});
  if (batch.Listed()) {
    for (const PixelBatch::Point* p = batch.ListBegin(); p != batch.ListEnd(); ++p)
      Draw(form, p->x, p->y, color);
  } else {
    for (long y = batch.Top(); y < batch.Bottom(); ++y)
      for (int x = 0; x < batch.Width(); ++x)
        if (batch.PixelAt(x, static_cast<int>(y))) Draw(form, x, static_cast<int>(y), color);
  }
  batch.Clear();  // nothing of the pixels is kept past the event
}

void HeadlessPlatform::DrawAllHeldPixels() noexcept {
  for (const auto& [form, batch] : batches_) DrawHeldPixels(form);
}

void HeadlessPlatform::DrawPixelNow(Handle form, int x, int y, Rgb color) {
  Get(form);
  screenLog_.push_back({Shown::Pixels, form});
  Draw(form, x, y, color);
}

void HeadlessPlatform::Draw(Handle form, int x, int y, Rgb color) {
  Window& w = windows_[form - 1];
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

Rgb HeadlessPlatform::ReadPixel(Handle form, int x, int y) {
  const Window& w = Get(form);
  if (x < 0 || y < 0 || x >= w.client.width || y >= w.client.height) return 0xFFFFFFFF;
  return w.pixels[static_cast<std::size_t>(y) * w.client.width + x];
}

std::size_t HeadlessPlatform::CountPixels(Handle form, Rgb color) const {
  const Window& w = Get(form);
  return static_cast<std::size_t>(std::count(w.pixels.begin(), w.pixels.end(), color));
}

bool HeadlessPlatform::ArmTimer(Listener* listener, std::uint32_t milliseconds) {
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
    Dispatch([listener] { listener->TimerFired(); });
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

void HeadlessPlatform::Click(Handle control) {
  Window& w = Get(control);
  if (w.isForm) throw std::logic_error("headless: a press needs a control");
  if (!Get(w.parent).enabled) return;  // the box open over the form takes the press
  Listener* listener = w.listener;
  Dispatch([listener] { listener->Clicked(); });
}

void HeadlessPlatform::PressAt(Handle form, int x, int y) {
  SystemActivate(form);
  if (!Get(form).enabled) return;  // a box is open over it
  const Handle control = ControlAt(form, x, y);
  if (!control) return;
  const Window& c = Get(control);
  if (!c.enabled) return;  // a disabled control takes no press of the mouse
  focus_ = control;
  if (c.kind != ControlKind::Edit) Click(control);
}

void HeadlessPlatform::TypeText(Handle edit, const std::string& text) {
  Window& w = Get(edit);
  if (w.kind != ControlKind::Edit) throw std::logic_error("headless: typing into a non-entry");
  w.text = text;
}

void HeadlessPlatform::Close(Handle form) {
  Listener* listener = Get(form).listener;
  if (active_ == form) Deactivate();
  DrawHeldPixels(form);
  DoDestroy(form);
  Dispatch([listener] { listener->Closed(); });
}

void HeadlessPlatform::DoOpenBox(Handle owner, const std::string& text, const std::string& caption,
                               BoxStyle style, BoxClosed closed) {
  // As the system does: a box owned by a form disables that form while it is open.
  const bool disableOwner = owner && Get(owner).enabled;
  if (disableOwner) Get(owner).enabled = false;
  std::vector<Handle> disabled;
  for (std::size_t i = 0; i < windows_.size(); ++i)
    if (windows_[i].alive && windows_[i].isForm && !windows_[i].enabled) disabled.push_back(i + 1);
  boxes_.push_back({owner, text, caption, style, now_, disabled});
  screenLog_.push_back({Shown::Box, owner});
  Deactivate();  // the box is the active window while it is open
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
  box.closed(result);  // dispatched by the base
}

bool HeadlessPlatform::ReadPreciseCounter(std::uint64_t& value) {
  if (!counter_) return false;
  value = *counter_;
  return true;
}

}  // namespace ui
