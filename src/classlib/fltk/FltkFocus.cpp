// FltkPlatform: what the window manager decides, and what the backend does
// itself where none runs: the active window, maximized and minimized states
// (asked for through _NET_WM_STATE; with no window manager the form fills the
// work area itself), the focus a new window gets, and the properties that
// desktops and tools read of a window; and the keyboard focus within the
// active form.
#include "FltkPlatform.h"

#include <unistd.h>

#include <cstring>

namespace ui {

void FltkPlatform::FormFocused(FltkForm& form) {
  if (active_ == &form) return;
  if (!AcceptActivation(reinterpret_cast<Handle>(&form))) return;
  if (active_) FormUnfocused(*active_);
  active_ = &form;
  if (Listener* listener = form.listener) Dispatch([listener] { listener->Activated(); });
}

void FltkPlatform::DoRefuseActivation(Handle) { DisabledFormFocused(); }

void FltkPlatform::DisabledFormFocused() {
  if (Fl_Window* box = Fl::modal()) ActivateWindow(box);
}

void FltkPlatform::FormUnfocused(FltkForm& form) {
  if (active_ != &form) return;
  if (Listener* listener = form.listener) Dispatch([listener] { listener->Deactivated(); });
  active_ = nullptr;
}

void FltkPlatform::FormShown(FltkForm& form) {
  // A window manager gives a new window the focus; with none, the backend does.
  if (!form.widget || HasWindowManager()) return;
  XErrorTrap trap;
  XSetInputFocus(fl_display, fl_xid(form.window()), RevertToPointerRoot, CurrentTime);
}

void FltkPlatform::DescribeWindow(Fl_Window& window) {
  const Window xid = fl_xid(&window);
  if (!xid) return;
  // Desktops and tests find the program by the process that owns its window
  // (a window made anew each time it shows).
  const long pid = static_cast<long>(::getpid());
  XChangeProperty(fl_display, xid, AtomNamed("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  // FLTK writes the title into WM_NAME and WM_ICON_NAME as UTF-8 bytes typed
  // STRING, which is Latin-1: tools that read them showed a Cyrillic title
  // garbled. Written again typed as the text needs (STRING where Latin-1
  // holds it, else COMPOUND_TEXT), and as UTF-8 where the type is UTF8_STRING.
  const char* title = window.label() ? window.label() : "";
  Xutf8SetWMProperties(fl_display, xid, title, title, nullptr, 0, nullptr, nullptr, nullptr);
  const Atom utf8 = AtomNamed("UTF8_STRING");
  const auto* bytes = reinterpret_cast<const unsigned char*>(title);
  const int length = static_cast<int>(std::strlen(title));
  XChangeProperty(fl_display, xid, AtomNamed("_NET_WM_NAME"), utf8, 8, PropModeReplace, bytes, length);
  XChangeProperty(fl_display, xid, AtomNamed("_NET_WM_ICON_NAME"), utf8, 8, PropModeReplace, bytes, length);
}

namespace {

void SendWmState(FltkPlatform& platform, Window window, long action) {
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = platform.AtomNamed("_NET_WM_STATE");
  event.xclient.format = 32;
  event.xclient.data.l[0] = action;  // 0 remove, 1 add
  event.xclient.data.l[1] = static_cast<long>(platform.AtomNamed("_NET_WM_STATE_MAXIMIZED_VERT"));
  event.xclient.data.l[2] = static_cast<long>(platform.AtomNamed("_NET_WM_STATE_MAXIMIZED_HORZ"));
  event.xclient.data.l[3] = 1;  // asked by an application
  XSendEvent(fl_display, RootWindow(fl_display, fl_screen), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

}  // namespace

void FltkPlatform::DoSetShowState(Handle handle, ShowState state) {
  FltkForm* form = FormOf(handle);
  if (!form || !form->widget) return;
  HideHint();
  ApplyShowState(*form, state);
  XFlush(fl_display);
}

void FltkPlatform::ApplyShowState(FltkForm& form, ShowState state) {
  Fl_Window* window = form.window();
  if (!window->shown()) window->show();
  const bool wm = HasWindowManager();
  switch (state) {
    case ShowState::Maximized:
      if (!window->visible()) window->show();  // from minimized
      if (wm) {
        SendWmState(*this, fl_xid(window), 1);
      } else if (!form.selfMaximized) {
        // Nobody else will: fill the work area (the whole screen with no
        // window manager to keep room for panels).
        form.normalX = window->x();
        form.normalY = window->y();
        form.normalW = window->w();
        form.normalH = window->h();
        int x = 0, y = 0, w = 0, h = 0;
        Fl::screen_work_area(x, y, w, h, window->x(), window->y());
        form.selfMaximized = true;
        window->resize(x, y, w, h);
      }
      break;
    case ShowState::Minimized:
      window->iconize();
      break;
    case ShowState::Normal:
      if (!window->visible()) window->show();
      if (wm) {
        SendWmState(*this, fl_xid(window), 0);
      } else if (form.selfMaximized) {
        form.selfMaximized = false;
        window->resize(form.normalX, form.normalY, form.normalW, form.normalH);
      }
      break;
  }
}

ShowState FltkPlatform::DoGetShowState(Handle handle) {
  FltkForm* form = FormOf(handle);
  if (!form || !form->widget || !form->window()->shown()) return ShowState::Normal;
  Fl_Window* window = form->window();
  ShowState now = ShowState::Normal;
  if (!window->visible()) {
    now = ShowState::Minimized;
  } else if (form->selfMaximized) {
    now = ShowState::Maximized;
  } else {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool vert = false, horz = false;
    if (XGetWindowProperty(fl_display, fl_xid(window), AtomNamed("_NET_WM_STATE"), 0, 64, False,
                           XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
      const auto* atoms = reinterpret_cast<const Atom*>(data);
      for (unsigned long i = 0; i < count; ++i) {
        vert = vert || atoms[i] == AtomNamed("_NET_WM_STATE_MAXIMIZED_VERT");
        horz = horz || atoms[i] == AtomNamed("_NET_WM_STATE_MAXIMIZED_HORZ");
      }
    }
    if (data) XFree(data);
    if (vert && horz) now = ShowState::Maximized;
  }
  return now;  // PlatformBase answers the state asked for while the window manager catches up
}

Handle FltkPlatform::ActiveForm() { return reinterpret_cast<Handle>(active_); }

void FltkPlatform::DoActivate(Handle handle) {
  FltkForm* form = FormOf(handle);
  if (!form || !form->widget || !form->window()->shown()) return;
  ActivateWindow(form->window());
}

void FltkPlatform::ActivateWindow(Fl_Window* window) {
  if (!window->visible()) window->show();
  const Window xid = fl_xid(window);
  if (HasWindowManager()) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = xid;
    event.xclient.message_type = AtomNamed("_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // as a pager asks: the window manager does not refuse it
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(fl_display, RootWindow(fl_display, fl_screen), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
  } else {
    XErrorTrap trap;
    XRaiseWindow(fl_display, xid);
    XSetInputFocus(fl_display, xid, RevertToPointerRoot, CurrentTime);
  }
  XFlush(fl_display);
}

// The keyboard focus, within the active form.
Handle FltkPlatform::GetFocus() {
  if (!active_) return 0;
  FltkNode* node = NodeOfWidget(Fl::focus());
  return node ? reinterpret_cast<Handle>(node) : 0;
}

void FltkPlatform::DoSetFocus(Handle handle) {
  FltkNode* node = Node(handle);
  if (!node || !node->widget) return;
  if (node->kind == FltkNode::Kind::Form) {
    Fl::focus(node->widget);  // the form itself: none of its controls
    return;
  }
  if (!node->widget->take_focus()) Fl::focus(node->widget);
}

}  // namespace ui
