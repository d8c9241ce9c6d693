// The X display seen from outside the program: properties, geometry, window
// manager requests, XTest input and XKB bell notifications.
#include "Desktop.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>

#include <stdexcept>

#include "Harness.h"

namespace e2e {

namespace {
// Windows come and go under the driver's feet; a request on one that has just
// gone is not a failure of the driver.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }
}  // namespace

// The order matters: the error handler, which Xlib keeps for the whole process and not for one
// connection, is in place before any window is asked about, and the pump is handed out last, when
// xkbEvent_ is known. XTest and XKB are required; X-Resource is optional and only decides which
// way PidOf asks first.
Desktop::Desktop() {
  dpy_ = XOpenDisplay(nullptr);
  if (!dpy_) throw std::runtime_error("cannot open the display");
  XSetErrorHandler(IgnoreErrors);
  root_ = DefaultRootWindow(dpy_);
  int ev, err, major, minor;
  if (!XTestQueryExtension(dpy_, &ev, &err, &major, &minor)) throw std::runtime_error("the display has no XTest");
  // XkbQueryExtension reads these two as the version the caller was built for and writes the
  // server's back, so they must be set before the call.
  major = XkbMajorVersion;
  minor = XkbMinorVersion;
  int opcode;
  if (!XkbQueryExtension(dpy_, &opcode, &xkbEvent_, &err, &major, &minor))
    throw std::runtime_error("the display has no XKB");
  // The first mask says which event bits to change, the second what to set them to; the same value
  // in both turns bell notifications on and leaves the others alone.
  XkbSelectEvents(dpy_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
  xres_ = XResQueryExtension(dpy_, &ev, &err) != 0;
  XSync(dpy_, False);
  SetPump([this] { Pump(); });
}

Desktop::~Desktop() {
  // The pump's lambda holds this, so it is taken away before the connection it reads from closes.
  SetPump(nullptr);
  XCloseDisplay(dpy_);
}

Atom Desktop::atom(const char* name) { return XInternAtom(dpy_, name, False); }

// XPending sends buffered requests and reports what has arrived, so XNextEvent does not block
// here. Events other than bells are dropped; nothing can wait for one of them after a pump.
void Desktop::Pump() {
  while (XPending(dpy_)) {
    XEvent e;
    XNextEvent(dpy_, &e);
    // All XKB events arrive under one event type; xkb_type inside tells them apart.
    if (e.type == xkbEvent_) {
      const auto* x = reinterpret_cast<const XkbEvent*>(&e);
      if (x->any.xkb_type == XkbBellNotify) bells_.push_back(x->bell.time);
    }
  }
}

// Serves atoms and window ids as well as numbers. An empty result can mean a missing property, a
// window that has gone, no items, or items that are not 32 bits wide. The length limit counts
// 32-bit units, so 1 << 22 allows 16 MiB.
std::vector<unsigned long> Desktop::Cardinals(Window w, const char* property) {
  std::vector<unsigned long> out;
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy_, w, atom(property), 0, 1 << 22, False, AnyPropertyType, &type, &format, &n,
                         &after, &data) == Success && data) {
    if (format == 32) {
      const long* p = reinterpret_cast<const long*>(data);  // Xlib hands 32-bit items as longs
      // Where long has 64 bits, Xlib sign-extends each item: 0xFFFFFFFF arrives as -1, and the
      // mask makes it 4294967295 again.
      for (unsigned long i = 0; i < n; ++i) out.push_back(static_cast<unsigned long>(p[i]) & 0xFFFFFFFFul);
    }
    XFree(data);
  }
  return out;
}

// The server's own record of the client comes first, since _NET_WM_PID is only what the client
// wrote about itself. The loop stops at the first positive pid; without one the property decides.
long Desktop::PidOf(Window w) {
  if (xres_) {
    XResClientIdSpec which{w, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    long pid = 0;
    if (XResQueryClientIds(dpy_, 1, &which, &count, &ids) == Success) {
      for (long i = 0; i < count && pid <= 0; ++i) pid = XResGetClientPid(&ids[i]);
      XResClientIdsDestroy(count, ids);
    }
    if (pid > 0) return pid;
  }
  const auto p = Cardinals(w, "_NET_WM_PID");
  return p.empty() ? 0 : static_cast<long>(p[0]);
}

// IsViewable also needs every ancestor mapped, so a mapped client inside an unmapped frame does
// not count. A window that has gone gives false.
bool Desktop::Viewable(Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(dpy_, w, &a) && a.map_state == IsViewable;
}

bool Desktop::HasWindowManager() { return !Cardinals(root_, "_NET_SUPPORTING_WM_CHECK").empty(); }

std::vector<Window> Desktop::ManagedWindows(long pid) {
  std::vector<Window> out;
  // A manager may put clients inside frames of its own, so the root's children are searched only
  // when there is no manager.
  if (HasWindowManager()) {
    for (unsigned long w : Cardinals(root_, "_NET_CLIENT_LIST"))
      if (PidOf(w) == pid && Viewable(w)) out.push_back(w);
    return out;
  }
  Window r, parent, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(dpy_, root_, &r, &parent, &children, &n)) return out;
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(dpy_, children[i], &a) && !a.override_redirect && a.map_state == IsViewable &&
        PidOf(children[i]) == pid)
      out.push_back(children[i]);
  }
  if (children) XFree(children);
  return out;
}

// Managers do not reparent override-redirect windows, so these are looked for among the root's
// children whether or not a manager runs.
std::vector<Window> Desktop::PopupWindows(long pid) {
  std::vector<Window> out;
  Window r, parent, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(dpy_, root_, &r, &parent, &children, &n)) return out;
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(dpy_, children[i], &a) && a.override_redirect && a.map_state == IsViewable &&
        PidOf(children[i]) == pid)
      out.push_back(children[i]);
  }
  if (children) XFree(children);
  return out;
}

std::string Desktop::Title(Window w) {
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  std::string out;
  // The length counts 32-bit units, so up to 4096 bytes of title are read; n is then a count of
  // bytes.
  if (XGetWindowProperty(dpy_, w, atom("_NET_WM_NAME"), 0, 1024, False, atom("UTF8_STRING"), &type, &format, &n,
                         &after, &data) == Success && data) {
    out.assign(reinterpret_cast<char*>(data), n);
    XFree(data);
    return out;
  }
  char* name = nullptr;
  if (XFetchName(dpy_, w, &name) && name) {
    out = name;
    XFree(name);
  }
  return out;
}

std::vector<std::string> Desktop::States(Window w) {
  std::vector<std::string> out;
  for (unsigned long a : Cardinals(w, "_NET_WM_STATE")) {
    char* name = XGetAtomName(dpy_, a);
    if (name) {
      out.push_back(name);
      XFree(name);
    }
  }
  return out;
}

// The first item of WM_STATE is the state. A window without the property is not iconic.
bool Desktop::Iconic(Window w) {
  const auto s = Cardinals(w, "WM_STATE");
  return !s.empty() && s[0] == IconicState;
}

Window Desktop::TransientFor(Window w) {
  Window owner = 0;
  return XGetTransientForHint(dpy_, w, &owner) ? owner : 0;
}

Rect Desktop::ClientRect(Window w) {
  XWindowAttributes a;
  Rect r;
  if (!XGetWindowAttributes(dpy_, w, &a)) return r;
  Window child;
  // The attributes' own x and y are relative to the parent, which may be a frame, so the origin is
  // translated to the root instead.
  XTranslateCoordinates(dpy_, w, root_, 0, 0, &r.x, &r.y, &child);
  r.w = a.width;
  r.h = a.height;
  return r;
}

Rect Desktop::FrameRect(Window w) {
  Rect r = ClientRect(w);
  const auto e = Cardinals(w, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
  // A client at 100,120 of 161x116 with extents 1, 1, 20, 1 has its frame at 99,100 of 163x137.
  // Without the property the client rectangle is returned as it is.
  if (e.size() == 4) {
    r.x -= static_cast<int>(e[0]);
    r.y -= static_cast<int>(e[2]);
    r.w += static_cast<int>(e[0] + e[1]);
    r.h += static_cast<int>(e[2] + e[3]);
  }
  return r;
}

Rect Desktop::WorkArea() {
  const auto d = Cardinals(root_, "_NET_CURRENT_DESKTOP");
  const auto a = Cardinals(root_, "_NET_WORKAREA");
  // Each desktop has four values in the list: desktop 1 starts at index 4 and needs at least 8
  // values, else an empty initializer's Rect comes back.
  const size_t i = d.empty() ? 0 : d[0] * 4;
  if (a.size() < i + 4) return {};
  return Rect{static_cast<int>(a[i]), static_cast<int>(a[i + 1]), static_cast<int>(a[i + 2]), static_cast<int>(a[i + 3])};
}

Rect Desktop::ScreenRect() const {
  return Rect{0, 0, DisplayWidth(dpy_, DefaultScreen(dpy_)), DisplayHeight(dpy_, DefaultScreen(dpy_))};
}

Window Desktop::FocusWindow() {
  Window focus = 0;
  int revert;
  XGetInputFocus(dpy_, &focus, &revert);
  // None and PointerRoot are special values, not windows that could be climbed from.
  if (focus == None || focus == PointerRoot) return 0;
  // Climb to the window the manager lists, if the focus is on a child of one.
  const auto clients = Cardinals(root_, "_NET_CLIENT_LIST");
  // With no manager the list is empty, so the climb ends at the root and the focus window itself
  // is returned.
  for (Window w = focus; w && w != root_;) {
    for (unsigned long c : clients)
      if (c == w) return w;
    Window r, parent, *children = nullptr;
    unsigned n;
    if (!XQueryTree(dpy_, w, &r, &parent, &children, &n)) break;
    if (children) XFree(children);
    w = parent;
  }
  return focus;
}

void Desktop::SendToRoot(Window w, const char* message, long l0, long l1, long l2) {
  SendToRoot(w, message, {l0, l1, l2});
}

void Desktop::SendToRoot(Window w, const char* message, const std::vector<long>& data) {
  XEvent e = {};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = atom(message);
  e.xclient.format = 32;
  // The message holds five longs; further items are ignored, and those not given stay zero from
  // the initializer.
  for (size_t i = 0; i < data.size() && i < 5; ++i) e.xclient.data.l[i] = data[i];
  // The manager selects SubstructureRedirect on the root, so this mask brings the event to it; w
  // only names the window meant.
  XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(dpy_, False);
}

// Source 2: the request comes from a pager, which managers always honour.
void Desktop::Close(Window w) {
  if (HasWindowManager()) {
    SendToRoot(w, "_NET_CLOSE_WINDOW", CurrentTime, 2);
    return;
  }
  // What a manager would send on the close button.
  XEvent e = {};
  // With an empty event mask the server delivers the event to the client that created w.
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = atom("WM_PROTOCOLS");
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(atom("WM_DELETE_WINDOW"));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy_, w, False, NoEventMask, &e);
  XSync(dpy_, False);
}
void Desktop::Iconify(Window w) { SendToRoot(w, "WM_CHANGE_STATE", IconicState); }
// The source comes before the time here, the reverse of _NET_CLOSE_WINDOW.
void Desktop::Activate(Window w) { SendToRoot(w, "_NET_ACTIVE_WINDOW", 2, CurrentTime); }
void Desktop::Unmaximize(Window w) {
  // The leading 0 means remove, and one message can name two states; the final 2 is the source.
  SendToRoot(w, "_NET_WM_STATE", {0, static_cast<long>(atom("_NET_WM_STATE_MAXIMIZED_VERT")),
                                  static_cast<long>(atom("_NET_WM_STATE_MAXIMIZED_HORZ")), 2});
}
// Static gravity would place the client; NorthWest places the frame. x and y given, from a pager.
void Desktop::Move(Window w, int x, int y) {
  // Bits 8 and 9 mark x and y as given, and 2 << 12 is the source: 1 + 256 + 512 + 8192 = 8961.
  // Bits 10 and 11 are clear, so the zero width and height are not applied.
  SendToRoot(w, "_NET_MOVERESIZE_WINDOW", {NorthWestGravity | 1 << 8 | 1 << 9 | 2 << 12, x, y, 0, 0});
}

void Desktop::MoveMouse(int x, int y) {
  XTestFakeMotionEvent(dpy_, -1, x, y, CurrentTime);
  XSync(dpy_, False);
}

void Desktop::Click(int x, int y) {
  MoveMouse(x, y);
  XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
  XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
  XSync(dpy_, False);
  // The window manager holds the pointer while it looks at a click (to focus
  // and raise); keys typed at once would reach the program before the click.
  Pause(60);
}

// Presses the physical key only: the keysyms for "a" and "A" usually give the same code, so the
// caller holds Shift itself. It does not sync either; the callers do.
void Desktop::PressKeysym(unsigned long keysym, bool press) {
  const KeyCode code = XKeysymToKeycode(dpy_, keysym);
  if (!code) throw std::runtime_error("no key for keysym " + std::to_string(keysym));
  XTestFakeKeyEvent(dpy_, code, press, CurrentTime);
}

void Desktop::Key(const char* keysym, const std::vector<const char*>& held) {
  const KeySym k = XStringToKeysym(keysym);
  if (k == NoSymbol) throw std::runtime_error(std::string("no keysym ") + keysym);
  for (const char* h : held) PressKeysym(XStringToKeysym(h), true);
  PressKeysym(k, true);
  PressKeysym(k, false);
  // Released in reverse, after the key is up, so the key lies wholly inside its modifiers: Shift
  // down, Tab down, Tab up, Shift up.
  for (auto h = held.rbegin(); h != held.rend(); ++h) PressKeysym(XStringToKeysym(*h), false);
  XSync(dpy_, False);
}

void Desktop::Type(const std::string& text) {
  for (unsigned char c : text) {
    // Printable ASCII keysyms are the characters' own codes.
    const KeySym k = c;
    const KeyCode code = XKeysymToKeycode(dpy_, k);
    if (!code) throw std::runtime_error(std::string("no key types ") + static_cast<char>(c));
    // Compares with the key's unshifted symbol in the first group: "a" matches and goes plain, "A"
    // finds "a" there and gets Shift.
    const bool shift = XkbKeycodeToKeysym(dpy_, code, 0, 0) != k;
    if (shift) PressKeysym(XK_Shift_L, true);
    XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
    if (shift) PressKeysym(XK_Shift_L, false);
    XSync(dpy_, False);
  }
}

void Desktop::CoverAndUncover(const Rect& r) {
  XSetWindowAttributes a = {};
  // Override-redirect keeps a manager from framing or placing the cover, so it lies exactly over
  // r; the server paints the background without any drawing.
  a.override_redirect = True;
  a.background_pixel = 0x808080;
  const Window cover = XCreateWindow(dpy_, root_, r.x, r.y, r.w, r.h, 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
  XMapRaised(dpy_, cover);
  XSync(dpy_, False);
  // A cover destroyed before it shows would expose nothing.
  WaitFor([&] { return Viewable(cover); }, 2000);
  Pause(100);
  XDestroyWindow(dpy_, cover);
  XSync(dpy_, False);
}

}  // namespace e2e
