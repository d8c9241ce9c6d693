// FltkPlatform: forms. A form is a plain FLTK window in the window manager's
// frame; every FLTK event passes one filter here that turns closes,
// activation and input to a disabled form into what the library expects.
#include "FltkPlatform.h"

#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>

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
    if (platform_.FormKey(form_, event)) return 1;
    return Fl_Window::handle(event);
  }

  // Beyond its controls alone, FLTK paints the damaged part of the window in
  // its colour (the clip region, or all of it for none): the dots there are
  // gone, and gone from the form's copy of its client area too.
  void draw() override {
    if (damage() & ~FL_DAMAGE_CHILD) CopyRepainted(form_, fl_clip_region());
    Fl_Window::draw();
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

}  // namespace

FltkPlatform::FltkPlatform() = default;

FltkPlatform::~FltkPlatform() {
  // The windows still there go with the process: FLTK's own objects may be
  // gone already when the application object is destroyed at exit.
  if (g_platform == this) {
    Fl::event_dispatch(nullptr);
    g_platform = nullptr;
  }
}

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
  if (!g_platform) {
    g_platform = this;
    Fl::event_dispatch(FilterEvent);
  }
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

  form->placeLeft = outer.left;
  form->placeTop = outer.top;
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
  ReleaseCopy(form);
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
  ReleaseCopy(form);  // a new size gives a new copy, at the next dense batch
  // The whole client area comes back in the form's colour.
  form.widget->redraw();
  if (Listener* listener = form.listener)
    Dispatch([listener, width, height] { listener->Resized({width, height}); });
}

// FLTK asks the window manager for static gravity, which puts the client
// area at the asked place and the frame above and left of it. The stored
// place is the outer frame's: the hints ask for north-west gravity instead,
// and the window is moved there again, which a window manager that has
// already placed it takes as a move of its frame. Without a window manager
// there is no frame, and the client area stays where it is, at that place.
// Shown again later (a new X window after a hide), FLTK puts the client area
// where it last was, which keeps the frame in place under static gravity.
void FltkPlatform::PlaceFrame(FltkForm& form) {
  const Window xid = fl_xid(form.window());
  if (!xid) return;
  form.placed = true;
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  long given = 0;
  XGetWMNormalHints(fl_display, xid, hints, &given);
  hints->flags |= PWinGravity | USPosition;
  hints->win_gravity = NorthWestGravity;
  hints->x = form.placeLeft;
  hints->y = form.placeTop;
  XSetWMNormalHints(fl_display, xid, hints);
  XFree(hints);
  XMoveWindow(fl_display, xid, form.placeLeft, form.placeTop);
}

void FltkPlatform::DoShowForm(Handle handle, ShowState state) {
  FltkForm* form = FormOf(handle);
  if (!form || !form->widget) return;
  Fl_Window* window = form->window();
  // The first show holds the server until the frame's hints are written, so
  // that a window manager reads them when it maps the window and never
  // shows the frame at the place static gravity gives (seen in a test under
  // openbox: a frame at 191,94 for a few ticks before it moved).
  const bool first = !form->placed;
  if (first) XGrabServer(fl_display);
  window->show();
  DescribeWindow(*window);
  if (first) {
    PlaceFrame(*form);
    XUngrabServer(fl_display);
  }
  if (state != ShowState::Normal) SetShowState(handle, state);
  XFlush(fl_display);
}

}  // namespace ui
