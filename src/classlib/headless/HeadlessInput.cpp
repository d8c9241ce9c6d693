// HeadlessPlatform: what the user and the system do: keys, presses and
// clicks, typing, and closing a form (activation, focus and Tab: HeadlessFocus.cpp).
#include "HeadlessPlatform.h"

#include <stdexcept>

namespace ui {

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
