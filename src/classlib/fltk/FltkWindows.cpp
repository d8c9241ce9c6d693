// FltkPlatform: forms and the event loop. A form is a plain FLTK window in
// the window manager's frame; every FLTK event passes one filter here that
// turns closes, activation and input to a disabled form into what the
// library expects. Also the forms' and controls' texts, visibility and state.
#include "FltkPlatform.h"

#include <FL/Fl_Input_.H>
#include <FL/Fl_RGB_Image.H>

#include <unistd.h>

#include <algorithm>

#include "../platform/Frame.h"

namespace ui {

namespace {

// The first platform made, for the FLTK callbacks that carry no data.
FltkPlatform* g_platform = nullptr;

#include "FltkIconPixels.inc"

const Fl_RGB_Image& ProgramIcon() {
  static const Fl_RGB_Image icon(kProgramIconRgba, kProgramIconSize, kProgramIconSize, 4);
  return icon;
}

class FormWindow : public Fl_Window {
 public:
  FormWindow(FltkPlatform& platform, FltkForm& form, int x, int y, int w, int h)
      : Fl_Window(x, y, w, h), platform_(platform), form_(form) {}

  void resize(int x, int y, int w, int h) override {
    const bool sized = w != this->w() || h != this->h();
    if (sized) platform_.Flush(form_);  // the batch holds pixels of one client size
    Fl_Window::resize(x, y, w, h);
    if (sized) platform_.FormResized(form_, w, h);
  }

  int handle(int event) override {
    // Keys the focused control left alone: Tab walks the stored order, Enter
    // and the arrows walk nothing, and Escape does not close the window.
    if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
      switch (Fl::event_key()) {
        case FL_Tab:
          if (Fl::event_state(FL_CTRL | FL_ALT | FL_META)) break;
          platform_.Tab(form_, Fl::event_state(FL_SHIFT) != 0);
          return 1;
        case FL_Escape:
          return 1;
        case FL_Enter:
        case FL_KP_Enter:  // pressed a button already if one had the focus
          return 1;
        case FL_Left:
        case FL_Right:
        case FL_Up:
        case FL_Down:
          if (event == FL_KEYBOARD) return 1;
          break;
        default:
          break;
      }
    }
    return Fl_Window::handle(event);
  }

 private:
  FltkPlatform& platform_;
  FltkForm& form_;
};

// A form's own callback: closing goes through the event filter, and Escape
// ends nowhere.
void IgnoreCallback(Fl_Widget*, void*) {}

bool IsInput(int event) {
  switch (event) {
    case FL_PUSH:
    case FL_RELEASE:
    case FL_DRAG:
    case FL_MOUSEWHEEL:
    case FL_KEYBOARD:
    case FL_KEYUP:
    case FL_SHORTCUT:
    case FL_PASTE:
    case FL_DND_ENTER:
    case FL_DND_DRAG:
    case FL_DND_RELEASE:
      return true;
    default:
      return false;
  }
}

// Every event FLTK dispatches to a window. FLTK ignores a close of any window
// but the modal one while a box is open; the program closes its form then too.
int FilterEvent(int event, Fl_Window* window) {
  FltkPlatform* platform = g_platform;
  FltkForm* form = platform && window ? platform->FormOfWindow(window) : nullptr;
  if (!form) return Fl::handle_(event, window);
  switch (event) {
    case FL_CLOSE:
      platform->UserClosed(*form);
      return 1;
    case FL_FOCUS: {
      const int used = Fl::handle_(event, window);
      platform->FormFocused(*form);  // a disabled form hands the focus on
      return used;
    }
    case FL_UNFOCUS:
      // Before FLTK forgets the focused control, so that the library can ask for it.
      platform->FormUnfocused(*form);
      return Fl::handle_(event, window);
    case FL_SHOW: {
      const int used = Fl::handle_(event, window);
      platform->FormShown(*form);
      return used;
    }
    default:
      if (!form->enabled && IsInput(event)) return 1;
      return Fl::handle_(event, window);
  }
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }
bool g_xErrorSeen = false;
int RecordXError(Display*, XErrorEvent*) {
  g_xErrorSeen = true;
  return 0;
}

}  // namespace

XErrorTrap::XErrorTrap() {
  XSync(fl_display, False);
  g_xErrorSeen = false;
  previous_ = XSetErrorHandler(RecordXError);
}

bool XErrorTrap::Failed() {
  XSync(fl_display, False);
  return g_xErrorSeen;
}

XErrorTrap::~XErrorTrap() {
  XSync(fl_display, False);
  XSetErrorHandler(previous_ ? previous_ : IgnoreXError);
}

std::string EscapeSymbols(const std::string& text) {
  // FLTK labels read '@' as the start of a symbol; "@@" is a plain '@'.
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '@') out += '@';
  }
  return out;
}

Fl_Color ToFlColor(Rgb rgb) {
  return fl_rgb_color(static_cast<uchar>(rgb & 0xFF), static_cast<uchar>((rgb >> 8) & 0xFF),
                      static_cast<uchar>((rgb >> 16) & 0xFF));
}

int ToFlFontSize(int height) {
  // Negative: the height of the characters alone, which is FLTK's size; a
  // positive cell height includes the leading above them.
  if (height < 0) return -height;
  if (height > 0) return std::max(1, height * 4 / 5);
  return FL_NORMAL_SIZE;
}

FltkPlatform::FltkPlatform() = default;

FltkPlatform::~FltkPlatform() {
  // The windows still there go with the process: FLTK's own objects may be
  // gone already when the application object is destroyed at exit.
  if (g_platform == this) {
    Fl::event_dispatch(nullptr);
    g_platform = nullptr;
  }
}

void FltkPlatform::Open() {
  // Not at construction: the application object is made before the
  // program's entry, when FLTK may not have set itself up yet.
  if (open_) return;
  fl_open_display();  // FLTK ends the program with a message when there is no display
  Fl::visual(FL_RGB);
  if (!g_platform) {
    g_platform = this;
    Fl::event_dispatch(FilterEvent);
  }
  open_ = true;
}

void FltkPlatform::SetApplicationTitle(const std::string& title) { title_ = title; }

void FltkPlatform::RunEventLoop() {
  while (!quitting_) Fl::wait(1e20);
}

void FltkPlatform::Quit() { quitting_ = true; }

FltkForm* FltkPlatform::FormOfWindow(const Fl_Window* window) const {
  FltkNode* node = NodeOfWidget(window);
  return node && node->kind == FltkNode::Kind::Form ? static_cast<FltkForm*>(node) : nullptr;
}

FltkNode* FltkPlatform::NodeOfWidget(const Fl_Widget* widget) const {
  auto it = byWidget_.find(widget);
  return it == byWidget_.end() ? nullptr : it->second;
}

Handle FltkPlatform::CreateForm(const FormDesc& desc, Listener* listener) {
  Open();
  auto node = std::make_unique<FltkForm>();
  FltkForm* form = node.get();
  form->kind = FltkNode::Kind::Form;
  form->form = form;
  form->listener = listener;
  form->fontSize = ToFlFontSize(desc.font.height);
  form->textColor = ToFlColor(desc.font.color.isSystem ? SystemColorValue(desc.font.color.system)
                                                       : desc.font.color.rgb);
  // The stored size is the outer frame (platform/Frame.h). On X the window
  // manager puts its own frame around the client area, so the form asks for
  // the client area alone; X takes no window of 0 pixels.
  const Rect& outer = desc.bounds;
  const Size client = ClientSizeOf(outer);
  const int width = std::max(1, client.width);
  const int height = std::max(1, client.height);

  Fl_Group::current(nullptr);  // a top-level window, not a child of another
  auto* window = new FormWindow(*this, *form, outer.left, outer.top, width, height);
  window->end();
  window->copy_label(desc.caption.c_str());
  window->box(FL_FLAT_BOX);
  window->color(ToFlColor(desc.color.isSystem ? SystemColorValue(desc.color.system)
                                              : desc.color.rgb));
  // Sizeable, which the window manager needs to maximize it; the controls
  // keep their places when it changes size.
  window->resizable(nullptr);
  window->size_range(1, 1);
  window->xclass("Velmora");
  window->callback(IgnoreCallback);
  if (desc.icon == Icon::Program) window->icon(&ProgramIcon());

  form->widget = window;
  form->batch.Resize(width, height);
  byWidget_[window] = form;
  forms_.push_back(form);
  nodes_.push_back(std::move(node));
  return reinterpret_cast<Handle>(form);
}

void FltkPlatform::ForgetWidgets(FltkForm& form) {
  HideHint();
  for (FltkNode* control : form.controls) {
    byWidget_.erase(control->widget);
    control->widget = nullptr;
  }
  byWidget_.erase(form.widget);
  form.widget = nullptr;
  if (active_ == &form) active_ = nullptr;
  if (form.gc) XFreeGC(fl_display, form.gc);
  if (form.bandGc) XFreeGC(fl_display, form.bandGc);
  if (form.band) XFreePixmap(fl_display, form.band);
  form.gc = form.bandGc = nullptr;
  form.band = 0;
  form.batch.Resize(0, 0);
}

void FltkPlatform::DoDestroy(Handle handle) {
  FltkNode* node = Node(handle);
  if (!node || !node->widget) return;
  if (FltkForm* form = FormOf(handle)) {
    // The library is destroying the object behind the window: tell it nothing more.
    form->listener = nullptr;
    Fl_Window* window = form->window();
    window->hide();
    ForgetWidgets(*form);
    Fl::delete_widget(window);
    forms_.erase(std::find(forms_.begin(), forms_.end(), form));
    return;
  }
  HideHint();
  Fl_Widget* widget = node->widget;
  byWidget_.erase(widget);
  node->widget = nullptr;
  if (widget->parent()) widget->parent()->remove(widget);
  Fl::delete_widget(widget);
}

void FltkPlatform::UserClosed(FltkForm& form) {
  if (!form.widget) return;
  Flush(form);
  if (active_ == &form) FormUnfocused(form);
  Listener* listener = form.listener;
  form.listener = nullptr;
  Fl_Window* window = form.window();
  window->hide();
  ForgetWidgets(form);
  Fl::delete_widget(window);
  forms_.erase(std::find(forms_.begin(), forms_.end(), &form));
  if (listener) Dispatch([listener] { listener->Closed(); });
}

void FltkPlatform::FormResized(FltkForm& form, int width, int height) {
  form.batch.Resize(width, height);
  // The whole client area comes back in the form's colour.
  form.widget->redraw();
  if (Listener* listener = form.listener)
    Dispatch([listener, width, height] { listener->Resized({width, height}); });
}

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

void FltkPlatform::NameProcess(Fl_Window& window) {
  // Desktops and tests find the program by the process that owns its window
  // (a window made anew each time it shows).
  const long pid = static_cast<long>(::getpid());
  XChangeProperty(fl_display, fl_xid(&window), AtomNamed("_NET_WM_PID"), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
}

void FltkPlatform::DoShowForm(Handle handle, ShowState state) {
  FltkForm* form = FormOf(handle);
  if (!form || !form->widget) return;
  Fl_Window* window = form->window();
  window->show();
  NameProcess(*window);
  if (state != ShowState::Normal) SetShowState(handle, state);
  XFlush(fl_display);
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
    case FltkNode::Kind::Edit:
      return static_cast<Fl_Input_*>(node->widget)->value();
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
  if (FltkForm* form = FormOf(handle); form && visible) NameProcess(*form->window());
}

void FltkPlatform::DoSetEnabled(Handle handle, bool enabled) {
  FltkNode* node = Node(handle);
  if (!node || !node->widget) return;
  if (FltkForm* form = FormOf(handle)) {
    // A disabled form takes no input, and looks the same.
    form->enabled = enabled;
    return;
  }
  if (enabled)
    node->widget->activate();
  else
    node->widget->deactivate();
}

}  // namespace ui
