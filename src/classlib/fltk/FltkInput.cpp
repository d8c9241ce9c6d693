// FltkPlatform: the keyboard as the forms and buttons take it: Tab and
// Shift+Tab walk the stored order, Enter presses the focused button and walks
// nothing, Space presses only a button that shows and is enabled, the arrows
// walk nothing, and Escape does not close a form.
#include "FltkPlatform.h"

#include <FL/Fl_Input_.H>

namespace ui {

bool FltkPlatform::FormKey(FltkForm& form, int event) {
  // Keys the focused control left alone.
  if (event != FL_KEYBOARD && event != FL_SHORTCUT) return false;
  switch (Fl::event_key()) {
    case FL_Tab:
      if (Fl::event_state(FL_CTRL | FL_ALT | FL_META)) return false;
      Tab(form, Fl::event_state(FL_SHIFT) != 0);
      return true;
    case FL_Escape:
      return true;
    case FL_Enter:
    case FL_KP_Enter:  // pressed a button already if one had the focus
      return true;
    case FL_Left:
    case FL_Right:
    case FL_Up:
    case FL_Down:
      return event == FL_KEYBOARD;
    default:
      return false;
  }
}

FltkPlatform::KeyUse FltkPlatform::ButtonKey(const Fl_Widget& button, int event) {
  if (event != FL_KEYBOARD || Fl::focus() != &button) return KeyUse::Pass;
  const int key = Fl::event_key();
  const bool enter = key == FL_Enter || key == FL_KP_Enter;
  if (!enter && key != ' ') return KeyUse::Pass;
  // Only a button that shows and is enabled can be pressed.
  if (!button.visible_r() || !button.active_r()) return KeyUse::Refuse;
  if (!enter) return KeyUse::Pass;  // FLTK's button presses on Space itself
  if (Fl::event_state(FL_SHIFT | FL_CTRL | FL_ALT | FL_META)) return KeyUse::Refuse;
  return KeyUse::Press;
}

bool FltkPlatform::Tab(FltkForm& form, bool back) {
  const auto& order = form.tabOrder;
  const int n = static_cast<int>(order.size());
  if (n == 0) return false;
  int at = back ? n : -1;  // from the focused control, or from either end
  for (int i = 0; i < n; ++i)
    if (order[static_cast<std::size_t>(i)]->widget == Fl::focus()) at = i;
  for (int step = 1; step <= n; ++step) {
    const int index = ((at + (back ? -step : step)) % n + n) % n;
    FltkNode* node = order[static_cast<std::size_t>(index)];
    Fl_Widget* widget = node->widget;
    if (!widget || !widget->visible_r() || !widget->active_r()) continue;
    if (!widget->take_focus()) continue;
    // An entry reached by Tab has its whole text selected.
    if (node->kind == FltkNode::Kind::Edit) {
      auto* edit = static_cast<Fl_Input_*>(widget);
      edit->position(edit->size(), 0);
    }
    return true;
  }
  return false;
}

}  // namespace ui
