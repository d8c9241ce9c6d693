// HeadlessPlatform: activation and the keyboard focus as a desktop keeps
// them, and Tab walking a form's order.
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

}  // namespace ui
