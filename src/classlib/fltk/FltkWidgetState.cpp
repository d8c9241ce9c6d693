// FltkPlatform: the forms' and controls' texts, visibility, enabled state,
// tab order, and a form's client size (the focus: FltkFocus.cpp).
#include "FltkPlatform.h"

#include <FL/Fl_Input_.H>

#include <algorithm>
#include <string>

namespace ui {

void FltkPlatform::SetTabOrder(Handle formHandle, const Handle* controls, std::size_t count) {
  FltkForm* form = FormOf(formHandle);
  if (!form || !form->widget) return;
  form->tabOrder.clear();
  Fl_Window* window = form->window();
  // FLTK hands the focus to the first child that takes it: the same order.
  for (std::size_t i = 0; i < count; ++i) {
    FltkNode* node = Node(controls[i]);
    if (!node || node->form != form) continue;
    form->tabOrder.push_back(node);
    if (node->widget) window->insert(*node->widget, static_cast<int>(form->tabOrder.size() - 1));
  }
}

Size FltkPlatform::GetClientSize(Handle handle) {
  FltkForm* form = FormOf(handle);
  if (!form || !form->widget) return {};
  return {form->widget->w(), form->widget->h()};
}

std::string FltkPlatform::GetText(Handle handle) {
  FltkNode* node = Node(handle);
  if (!node || !node->widget) return {};
  switch (node->kind) {
    case FltkNode::Kind::Form: {
      const char* label = node->widget->label();
      return label ? label : "";
    }
    case FltkNode::Kind::Edit: {
      // Every byte the entry holds: a pasted NUL does not end its text.
      const Fl_Input_* input = static_cast<Fl_Input_*>(node->widget);
      return std::string(input->value(), static_cast<std::size_t>(std::max(0, input->size())));
    }
    case FltkNode::Kind::Button:
      return node->text;
  }
  return {};
}

void FltkPlatform::DoSetText(Handle handle, const std::string& text) {
  FltkNode* node = Node(handle);
  if (!node || !node->widget) return;
  switch (node->kind) {
    case FltkNode::Kind::Form:
      node->widget->copy_label(text.c_str());  // a window title reads no symbols
      if (static_cast<Fl_Window*>(node->widget)->shown()) DescribeWindow(*static_cast<Fl_Window*>(node->widget));
      break;
    case FltkNode::Kind::Edit:
      static_cast<Fl_Input_*>(node->widget)->value(text.data(), static_cast<int>(text.size()));
      break;
    case FltkNode::Kind::Button:
      node->text = text;
      node->widget->copy_label(EscapeSymbols(text).c_str());
      break;
  }
}

void FltkPlatform::DoSetVisible(Handle handle, bool visible) {
  FltkNode* node = Node(handle);
  if (!node || !node->widget) return;
  if (!visible) HideHint();
  if (visible)
    node->widget->show();
  else
    node->widget->hide();
  if (FltkForm* form = FormOf(handle); form && visible) DescribeWindow(*form->window());
}

void FltkPlatform::DoSetEnabled(Handle handle, bool enabled) {
  FltkNode* node = Node(handle);
  if (!node || !node->widget) return;
  if (FltkForm* form = FormOf(handle)) {
    // A disabled form takes no input, and looks the same.
    form->enabled = enabled;
    // The window manager may have given the form the focus while it was
    // disabled, which the form then did not take as an activation; a click
    // brings no new focus event to a window that has it. Enabled again, it
    // is the active form from here.
    if (enabled && !Fl::modal() && form->window()->shown()) {
      Window focus = 0;
      int revert = 0;
      XGetInputFocus(fl_display, &focus, &revert);
      if (focus == fl_xid(form->window())) FormFocused(*form);
    }
    return;
  }
  if (enabled)
    node->widget->activate();
  else
    node->widget->deactivate();
}

}  // namespace ui
