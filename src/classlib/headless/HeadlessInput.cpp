// HeadlessPlatform: what the user and the system do: activation, focus and
// tabbing, keys, presses and clicks, typing, and closing a form.
#include "HeadlessPlatform.h"

#include <stdexcept>

namespace ui {

void HeadlessPlatform::DoActivate(Handle form) {
  // A form closed meanwhile cannot be activated; the system ignores the request.
  if (form == 0 || form > windows_.size() || !windows_[form - 1].alive) return;
  MakeActive(form);
}

void HeadlessPlatform::SystemActivate(Handle form) {
  // A form that a box of its own keeps waiting hands the activation to the
  // box, as the system does. One the program disabled is activated as a
  // window manager would: keeping it inactive is the library's rule.
  if (boxOver_.count(form)) return;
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
  DoDrawHeldPixels(form);
  DoDestroy(form);
  Dispatch([listener] { listener->Closed(); });
}

}  // namespace ui
