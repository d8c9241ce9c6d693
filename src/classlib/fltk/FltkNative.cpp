// The X window behind a form's handle.
#include "FltkNative.h"

#include "FltkPlatform.h"

namespace ui {

unsigned long NativeWindowOf(Handle form) {
  FltkNode* node = reinterpret_cast<FltkNode*>(form);
  if (!node || node->kind != FltkNode::Kind::Form || !node->widget) return 0;
  Fl_Window* window = static_cast<FltkForm*>(node)->window();
  return window->shown() ? fl_xid(window) : 0;
}

}  // namespace ui
