// WebPlatform: entries and buttons, the page's own elements on a form's
// client area; their texts, visibility, enabled state, tab order and presses.
#include <algorithm>
#include <stdexcept>

#include "WebPage.h"
#include "WebPlatform.h"

namespace ui {

Handle WebPlatform::DoCreateControl(Handle window, const ControlDesc& desc, Listener* listener) {
  WebForm* form = Form(window);
  if (!form) throw std::invalid_argument("web: a control needs a form that is there");
  auto owned = std::make_unique<WebNode>();
  WebNode& node = *owned;
  nodes_.push_back(std::move(owned));
  node.kind = desc.kind == ControlKind::Edit ? WebNode::Kind::Edit : WebNode::Kind::Button;
  node.id = nodes_.size();
  node.form = window;
  node.listener = listener;
  node.bounds = desc.bounds;
  form->controls.push_back(node.id);
  form->controlsShowing++;
  const int kind = desc.kind == ControlKind::Edit ? 0 : desc.kind == ControlKind::Button ? 1 : 2;
  const Rect& b = desc.bounds;
  velmora_page_create_control(static_cast<int>(node.id), static_cast<int>(window), kind, b.left,
                              b.top, b.width, b.height, desc.text.c_str(), desc.hint.c_str(),
                              desc.wordWrap ? 1 : 0);
  return node.id;
}

void WebPlatform::SetTabOrder(Handle window, const Handle* controls, std::size_t count) {
  if (!Form(window)) return;
  std::vector<int> ids;
  for (std::size_t i = 0; i < count; ++i)
    if (WebNode* node = Node(controls[i]); node && node->form == window)
      ids.push_back(static_cast<int>(controls[i]));
  velmora_page_set_tab_order(static_cast<int>(window), ids.data(), static_cast<int>(ids.size()));
}

std::string WebPlatform::GetText(Handle window) {
  if (!Node(window)) return {};
  const int id = static_cast<int>(window);
  const int length = velmora_page_text_length(id);
  if (length <= 0) return {};
  // Room for the text and the closing zero the page writes; every byte it
  // wrote counts, a NUL typed or pasted into an entry included.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const int written = velmora_page_copy_text(id, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::clamp(written, 0, length)));
  return text;
}

void WebPlatform::DoSetText(Handle window, const std::string& text) {
  if (Node(window))
    velmora_page_set_text(static_cast<int>(window), text.data(), static_cast<int>(text.size()));
}

void WebPlatform::DoSetVisible(Handle window, bool visible) {
  WebNode* node = Node(window);
  if (!node || node->visible == visible) return;
  node->visible = visible;
  if (node->kind != WebNode::Kind::Form) {
    if (WebForm* form = Form(node->form)) {
      form->controlsShowing += visible ? 1 : -1;
      // What the control covered comes back in the form's colour.
      if (!visible) ClearControlArea(*form, *node);
    }
  }
  velmora_page_set_visible(static_cast<int>(window), visible ? 1 : 0);
}

void WebPlatform::DoSetEnabled(Handle window, bool enabled) {
  if (!Node(window)) return;
  velmora_page_set_enabled(static_cast<int>(window), enabled ? 1 : 0);
}

void WebPlatform::PageClicked(int id) {
  WebNode* node = Node(static_cast<Handle>(id));
  if (!node) return;
  // Whether a hidden or disabled button may be pressed, and what a click on
  // anything else means, is the library's business.
  Listener* listener = node->listener;
  Dispatch([listener] { listener->Clicked(); });
}

}  // namespace ui
