// FltkPlatform: the keyboard: Tab and Shift+Tab walk the stored order.
#include "FltkInternal.h"

#include <FL/Fl_Input_.H>

namespace ui {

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
