// WebPlatform: forms. The page draws each as a window with the shared frame
// (platform/Frame.h); its client size comes from the page, which lays it out
// (the stored outer frame less the frame, or the whole page or screen less
// the title bar when maximized). Activation: one form at a time, none while a
// box is open.
#include <algorithm>
#include <stdexcept>

#include "../platform/Frame.h"
#include "WebPage.h"
#include "WebPlatform.h"

namespace ui {

namespace {

int FontPixels(int height) {
  // Negative: the height of the characters alone, which a page's font size
  // is; a positive cell height includes the leading above them.
  if (height < 0) return -height;
  if (height > 0) return std::max(1, height * 4 / 5);
  return 11;
}

}  // namespace

Handle WebPlatform::CreateForm(const FormDesc& desc, Listener* listener) {
  auto owned = std::make_unique<WebForm>();
  WebForm& form = *owned;
  nodes_.push_back(std::move(owned));
  form.kind = WebNode::Kind::Form;
  form.id = nodes_.size();
  form.form = form.id;
  form.listener = listener;
  form.visible = false;
  form.bounds = desc.bounds;
  auto value = [this](const ColorDesc& c) { return c.isSystem ? SystemColorValue(c.system) : c.rgb; };
  form.color = value(desc.color) & 0xFFFFFF;
  const Rect& b = desc.bounds;
  velmora_page_create_form(static_cast<int>(form.id), desc.caption.c_str(), b.left, b.top, b.width,
                           b.height, kFrameBorder, kFrameCaption, form.color,
                           FontPixels(desc.font.height), value(desc.font.color) & 0xFFFFFF,
                           desc.icon == Icon::Program ? 1 : 0);
  form.client = {velmora_page_client_width(static_cast<int>(form.id)),
                 velmora_page_client_height(static_cast<int>(form.id))};
  Repaint(form);
  return form.id;
}

void WebPlatform::DoDestroy(Handle window) {
  WebNode* node = Node(window);
  if (!node) return;
  if (WebForm* form = Form(window)) {
    WindowGone(*form);
    return;
  }
  if (node->visible)
    if (WebForm* form = Form(node->form)) form->controlsShowing--;
  node->alive = false;
  velmora_page_destroy(static_cast<int>(window));
}

void WebPlatform::WindowGone(WebForm& form) {
  for (Handle control : form.controls)
    if (WebNode* node = Node(control)) node->alive = false;
  form.alive = false;
  form.pixels = {};
  form.batch.Clear();
  if (active_ == form.id) active_ = 0;
  if (activeAfterBoxes_ == form.id) activeAfterBoxes_ = 0;
  if (activeBeforeLeft_ == form.id) activeBeforeLeft_ = 0;
  velmora_page_destroy(static_cast<int>(form.id));
}

void WebPlatform::DoShowForm(Handle window, ShowState state) {
  WebForm* form = Form(window);
  if (!form) return;
  form->visible = true;
  form->state = state;
  velmora_page_show_form(static_cast<int>(window), static_cast<int>(state));
  TakeClientSize(*form);
  if (state != ShowState::Minimized) Activate(window);
}

void WebPlatform::DoSetShowState(Handle window, ShowState state) {
  WebForm* form = Form(window);
  if (!form || form->state == state) return;
  form->state = state;
  velmora_page_set_show_state(static_cast<int>(window), static_cast<int>(state));
  TakeClientSize(*form);
}

ShowState WebPlatform::DoGetShowState(Handle window) {
  WebForm* form = Form(window);
  return form ? form->state : ShowState::Normal;
}

Size WebPlatform::GetClientSize(Handle window) {
  WebForm* form = Form(window);
  return form ? form->client : Size{};
}

void WebPlatform::TakeClientSize(WebForm& form) {
  const int id = static_cast<int>(form.id);
  const Size client = {std::max(0, velmora_page_client_width(id)),
                       std::max(0, velmora_page_client_height(id))};
  if (client == form.client) return;
  form.client = client;
  // The system repaints a window of a new size at once, inside an event or not.
  Repaint(form);
  PutPixels(form);
  Listener* listener = form.listener;
  Deliver([listener, client] { listener->Resized(client); });
}

void WebPlatform::PageResized(int id) {
  Dispatch([this, id] {
    if (WebForm* form = Form(static_cast<Handle>(id))) TakeClientSize(*form);
  });
}

void WebPlatform::PageCloseAsked(int id) {
  WebForm* form = Form(static_cast<Handle>(id));
  if (!form) return;
  // The window goes with the close, then the program hears of it.
  Listener* listener = form->listener;
  WindowGone(*form);
  Dispatch([listener] { listener->Closed(); });
}

void WebPlatform::PagePressed(int id) {
  const Handle window = static_cast<Handle>(id);
  if (!Form(window) || active_ == window) return;
  Dispatch([this, window] {
    if (AcceptActivation(window)) DoActivate(window);
  });
}

void WebPlatform::PageLeft() {
  if (!active_) return;
  activeBeforeLeft_ = active_;
  Dispatch([this] { Deactivate(); });
}

void WebPlatform::PageBack() {
  const Handle window = activeBeforeLeft_;
  activeBeforeLeft_ = 0;
  if (!Form(window) || active_) return;
  Dispatch([this, window] {
    if (AcceptActivation(window)) DoActivate(window);
  });
}

void WebPlatform::DoActivate(Handle window) {
  WebForm* form = Form(window);
  if (!form || !form->visible) return;
  if (!boxes_.empty()) {
    // The box has the activation; the form gets it when the last box closes.
    activeAfterBoxes_ = window;
    return;
  }
  if (active_ == window) return;
  Deactivate();
  active_ = window;
  Listener* listener = form->listener;
  Deliver([listener] { listener->Activated(); });
}

void WebPlatform::Deactivate() {
  WebForm* form = Form(active_);
  if (form) {
    // While it is told, the focus is still where the form left it.
    Listener* listener = form->listener;
    Deliver([listener] { listener->Deactivated(); });
  }
  active_ = 0;
}

Handle WebPlatform::GetFocus() {
  const Handle focused = static_cast<Handle>(velmora_page_focused());
  return Node(focused) ? focused : 0;
}

void WebPlatform::DoSetFocus(Handle window) {
  if (Node(window)) velmora_page_focus(static_cast<int>(window));
}

}  // namespace ui
