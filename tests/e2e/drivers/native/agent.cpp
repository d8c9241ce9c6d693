// The native driver's agent: an X client beside the program on the driver's
// display, which it sees only from outside: windows, their properties and
// geometry, requests to the window manager, real input through XTest, the
// screen's pixels, XKB bell notifications, selections. It reads one JSON
// request a line on standard input and answers one line each on standard
// output (see tests/e2e/README.md); times are CLOCK_MONOTONIC milliseconds.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Json.h"
#include "Record.h"
#include "Selection.h"

using namespace agent;

namespace {

// Seconds and nanoseconds become one count of milliseconds: 12 s and 500000 ns give 12000.5. The
// clock does not jump when the date is set, so two readings can be subtracted.
double MonoMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Windows come and go under the agent's feet; a request on one that has just
// gone is no failure of the agent.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// A rectangle in root window coordinates. The default, all zeros, doubles as the answer for a
// window that has gone.
struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  std::string Json() const { return agent::RectJson(x, y, w, h); }
};

// The agent's view of the display over one connection. Queries go to the server anew at each call,
// since windows change at any moment; only the clock offset, the bells and the agent's own windows
// are kept. The methods that send input or messages end in XSync, so the server has processed them
// before the request is answered; PressKeysym leaves that to its callers.
class Desk {
 public:
  Desk() {
    dpy_ = XOpenDisplay(nullptr);
    if (!dpy_) throw std::runtime_error("cannot open the display " + std::string(getenv("DISPLAY") ? getenv("DISPLAY") : "(unset)"));
    // Xlib's default handler ends the process on an error. With this one a failed query shows in
    // its return value, which the methods below test. The handler holds for the whole process, not
    // just this connection.
    XSetErrorHandler(IgnoreErrors);
    root_ = DefaultRootWindow(dpy_);
    int ev, err, major, minor;
    if (!XTestQueryExtension(dpy_, &ev, &err, &major, &minor)) throw std::runtime_error("the display has no XTest");
    // These two are read as well as written by XkbQueryExtension, and the XTest query has just
    // overwritten them, so the library's own version goes in here.
    major = XkbMajorVersion, minor = XkbMinorVersion;
    int opcode;
    if (!XkbQueryExtension(dpy_, &opcode, &xkbEvent_, &err, &major, &minor))
      throw std::runtime_error("the display has no XKB");
    // The first mask names the event bits to change, the second gives their new values.
    XkbSelectEvents(dpy_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    xres_ = XResQueryExtension(dpy_, &ev, &err) != 0;
    // The server's clock against ours: a property change's time, taken
    // between two readings of ours.
    own_ = XCreateSimpleWindow(dpy_, root_, 0, 0, 1, 1, 0, 0, 0);
    // This has to come before the property change: without it the server sends no PropertyNotify
    // and the loop below would wait forever.
    XSelectInput(dpy_, own_, PropertyChangeMask);
    const double before = MonoMs();
    XChangeProperty(dpy_, own_, XA_WM_NAME, XA_STRING, 8, PropModeReplace, reinterpret_cast<const unsigned char*>("a"), 1);
    XSync(dpy_, False);
    for (;;) {
      XEvent e;
      XNextEvent(dpy_, &e);
      if (e.type == PropertyNotify) {
        // The midpoint of our two readings stands for the moment of the change. With readings 5000
        // and 5004 and a server time of 1200 the offset is 3802, so a bell the server stamps 1500
        // falls at 5302 on our clock. The error is at most half the gap between the readings.
        offset_ = (before + MonoMs()) / 2 - static_cast<double>(e.xproperty.time);
        break;
      }
    }
  }

  Display* dpy() const { return dpy_; }
  Atom A(const char* name) { return XInternAtom(dpy_, name, False); }

  // Empties the event queue without blocking, keeping the bells and dropping everything else. Code
  // that waits for some other event on this connection must take it before Pump runs.
  void Pump() {
    while (XPending(dpy_)) {
      XEvent e;
      XNextEvent(dpy_, &e);
      // All XKB events share one event code, assigned by the server at run time; the kind is in
      // xkb_type, so both have to be tested.
      if (e.type == xkbEvent_) {
        const auto* x = reinterpret_cast<const XkbEvent*>(&e);
        if (x->any.xkb_type == XkbBellNotify) bells_.push_back(static_cast<double>(x->bell.time) + offset_);
      }
    }
  }
  const std::vector<double>& Bells() const { return bells_; }
  // Ours minus the server's, in ms.
  double Offset() const { return offset_; }

  // Reads a whole property of 32-bit items, whether cardinals, atoms or window ids, since any type
  // is accepted. A missing property, a window that has gone and items of another size all give an
  // empty list, which callers take as "not set". The length limit counts 4-byte units, so 1 << 22
  // allows 16 MiB.
  std::vector<unsigned long> Cardinals(Window w, const char* property) {
    std::vector<unsigned long> out;
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, w, A(property), 0, 1 << 22, False, AnyPropertyType, &type, &format, &n, &after, &data) ==
            Success && data) {
      if (format == 32) {
        const long* p = reinterpret_cast<const long*>(data);  // Xlib hands 32-bit items as longs
        // Where long has 64 bits an item with its top bit set can arrive sign-extended: 0xFFFFFFFF
        // as -1. The mask brings back 4294967295, which matters for icon pixels with high alpha.
        for (unsigned long i = 0; i < n; ++i) out.push_back(static_cast<unsigned long>(p[i]) & 0xFFFFFFFFul);
      }
      XFree(data);
    }
    return out;
  }
  bool HasWindowManager() { return !Cardinals(root_, "_NET_SUPPORTING_WM_CHECK").empty(); }

  // Asks the server first, which knows the process behind a local connection, and falls back on
  // _NET_WM_PID, which the client sets itself. 0 means that neither source knew.
  long PidOf(Window w) {
    if (xres_) {
      XResClientIdSpec which{w, XRES_CLIENT_ID_PID_MASK};
      long count = 0, pid = 0;
      XResClientIdValue* ids = nullptr;
      if (XResQueryClientIds(dpy_, 1, &which, &count, &ids) == Success) {
        // An entry that carries no process id gives -1, so the loop goes on until one is positive.
        for (long i = 0; i < count && pid <= 0; ++i) pid = XResGetClientPid(&ids[i]);
        XResClientIdsDestroy(count, ids);
      }
      if (pid > 0) return pid;
    }
    const auto p = Cardinals(w, "_NET_WM_PID");
    return p.empty() ? 0 : static_cast<long>(p[0]);
  }

  bool Viewable(Window w) {
    XWindowAttributes a;
    // IsViewable needs the window and all its ancestors to be mapped, so a client inside an
    // unmapped frame does not count. A window that has gone gives false.
    return XGetWindowAttributes(dpy_, w, &a) && a.map_state == IsViewable;
  }

  // The root's children of process pid: override-redirect ones (popups) or not.
  std::vector<Window> Children(long pid, bool popups) {
    std::vector<Window> out;
    Window r, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy_, root_, &r, &parent, &children, &n)) return out;
    for (unsigned i = 0; i < n; ++i) {
      XWindowAttributes a;
      // The tests run from cheap to dear: PidOf costs further round trips, so it is asked only
      // about windows that pass the others.
      if (XGetWindowAttributes(dpy_, children[i], &a) && (a.override_redirect != 0) == popups &&
          a.map_state == IsViewable && PidOf(children[i]) == pid)
        out.push_back(children[i]);
    }
    if (children) XFree(children);
    return out;
  }
  // The top-level windows of process pid: the ones the window manager lists
  // (shown or iconified), or with no manager the root's children that show.
  std::vector<Window> Managed(long pid) {
    // A reparenting manager puts clients inside frames of its own, so the root's children would
    // then belong to the manager's process and the client list has to be used instead. Popups are
    // override-redirect and stay children of the root either way.
    if (!HasWindowManager()) return Children(pid, false);
    std::vector<Window> out;
    for (unsigned long w : Cardinals(root_, "_NET_CLIENT_LIST"))
      if (PidOf(w) == pid) out.push_back(w);
    return out;
  }

  std::string Title(Window w) {
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    // The UTF-8 title comes first, up to 1024 units of 4 bytes, that is 4096 bytes. When the
    // property is missing, data stays null and the older WM_NAME is read below.
    if (XGetWindowProperty(dpy_, w, A("_NET_WM_NAME"), 0, 1024, False, A("UTF8_STRING"), &type, &format, &n, &after,
                           &data) == Success && data) {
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

  std::vector<std::string> States(Window w) {
    std::vector<std::string> out;
    for (unsigned long a : Cardinals(w, "_NET_WM_STATE"))
      if (char* name = XGetAtomName(dpy_, a)) {
        out.push_back(name);
        XFree(name);
      }
    return out;
  }

  Box Client(Window w) {
    XWindowAttributes a;
    Box r;
    if (!XGetWindowAttributes(dpy_, w, &a)) return r;
    Window child;
    // The x and y in the attributes are relative to the parent, which may be a manager's frame, so
    // the window's own origin is translated to the root instead.
    XTranslateCoordinates(dpy_, w, root_, 0, 0, &r.x, &r.y, &child);
    r.w = a.width, r.h = a.height;
    return r;
  }
  Box Frame(Window w) {
    Box r = Client(w);
    const auto e = Cardinals(w, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
    // A client at 100,100 of 400x300 with extents 4, 4, 24, 4 gives a frame at 96,76 of 408x328.
    // Without the four values the client's box stands for the frame.
    if (e.size() == 4) {
      r.x -= static_cast<int>(e[0]), r.y -= static_cast<int>(e[2]);
      r.w += static_cast<int>(e[0] + e[1]), r.h += static_cast<int>(e[2] + e[3]);
    }
    return r;
  }
  Box Screen() const { return Box{0, 0, DisplayWidth(dpy_, DefaultScreen(dpy_)), DisplayHeight(dpy_, DefaultScreen(dpy_))}; }
  Box WorkArea() {
    const auto d = Cardinals(root_, "_NET_CURRENT_DESKTOP");
    const auto a = Cardinals(root_, "_NET_WORKAREA");
    // The work area list holds four numbers for each desktop, so desktop 1 starts at item 4. If
    // the list is too short for the current desktop, the whole screen is the answer.
    const size_t i = d.empty() ? 0 : d[0] * 4;
    if (a.size() < i + 4) return Screen();
    return Box{static_cast<int>(a[i]), static_cast<int>(a[i + 1]), static_cast<int>(a[i + 2]), static_cast<int>(a[i + 3])};
  }

  // The X input focus, as the top-level client it lies in.
  Window Focus() {
    Window focus = 0;
    int revert;
    XGetInputFocus(dpy_, &focus, &revert);
    // Neither value names a window: nothing has the focus, or it follows the pointer. Both are
    // reported as 0.
    if (focus == None || focus == PointerRoot) return 0;
    const auto clients = Cardinals(root_, "_NET_CLIENT_LIST");
    // The focus often lies on a child inside the client, so the walk goes up through the parents
    // until it meets a listed client. With no list to match, the ancestor directly under the root
    // is the answer.
    for (Window w = focus; w && w != root_;) {
      if (std::find(clients.begin(), clients.end(), w) != clients.end()) return w;
      Window r, parent, *children = nullptr;
      unsigned n;
      if (!XQueryTree(dpy_, w, &r, &parent, &children, &n)) break;
      if (children) XFree(children);
      if (parent == root_) return w;
      w = parent;
    }
    // Reached when the focus is the root itself or a window vanished during the walk; the raw
    // focus window is then reported.
    return focus;
  }

  std::string WindowJson(Window w) {
    Out o;
    o.Num("id", static_cast<double>(w)).Str("title", Title(w)).Raw("client", Client(w).Json()).Raw("frame", Frame(w).Json());
    std::string states;
    for (const auto& s : States(w)) states += (states.empty() ? "" : ",") + Quote(s);
    o.Raw("states", "[" + states + "]");
    const auto wmState = Cardinals(w, "WM_STATE");
    // The first item of WM_STATE is the state the window manager has recorded. A window without
    // the property is reported as not iconic.
    o.Flag("iconic", !wmState.empty() && wmState[0] == IconicState).Flag("viewable", Viewable(w));
    // With no window manager no frame is to come, so the window counts as framed at once;
    // otherwise it does so once its frame extents have been set.
    o.Flag("framed", !HasWindowManager() || !Cardinals(w, "_NET_FRAME_EXTENTS").empty());
    Window owner = 0;
    o.Num("transientFor", XGetTransientForHint(dpy_, w, &owner) ? static_cast<double>(owner) : 0);
    return o.Text();
  }

  // ---- Requests to the window manager, as a pager or a taskbar sends them ----
  void ToRoot(Window w, const char* message, const std::vector<long>& data) {
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = A(message);
    e.xclient.format = 32;
    // A client message of format 32 carries five items. Those not given stay 0 from the
    // initialiser, and further ones are ignored.
    for (size_t i = 0; i < data.size() && i < 5; ++i) e.xclient.data.l[i] = data[i];
    // The event goes to clients that selected either mask on the root. The server lets one client
    // at a time select the redirect mask there, and that is the window manager.
    XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(dpy_, False);
  }
  // What a window manager sends on its close button.
  void Delete(Window w) {
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = A("WM_PROTOCOLS");
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(A("WM_DELETE_WINDOW"));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever that client has selected, so no manager is involved.
    XSendEvent(dpy_, w, False, NoEventMask, &e);
    XSync(dpy_, False);
  }
  std::string Manage(const Json& r) {
    const Window w = static_cast<Window>(r["window"].Int());
    // For "maximize" and "unmaximize" the leading 1 or 0 means add or remove the state. In "move",
    // bits 8 and 9 of the first item say that x and y are given and 2 << 12 is the source; the
    // width and height bits are unset, so the two zeros at the end leave the size alone.
    const std::string what = r["what"].Str();
    // Source 2: the request comes from a pager, which managers always honour.
    if (what == "close") HasWindowManager() ? ToRoot(w, "_NET_CLOSE_WINDOW", {CurrentTime, 2}) : Delete(w);
    else if (what == "delete") Delete(w);
    else if (what == "iconify") ToRoot(w, "WM_CHANGE_STATE", {IconicState});
    else if (what == "activate") ToRoot(w, "_NET_ACTIVE_WINDOW", {2, CurrentTime});
    else if (what == "unmaximize" || what == "maximize")
      ToRoot(w, "_NET_WM_STATE", {what == "maximize" ? 1 : 0, static_cast<long>(A("_NET_WM_STATE_MAXIMIZED_VERT")),
                                  static_cast<long>(A("_NET_WM_STATE_MAXIMIZED_HORZ")), 2});
    else if (what == "move")  // NorthWest gravity: the frame goes to x, y
      ToRoot(w, "_NET_MOVERESIZE_WINDOW", {NorthWestGravity | 1 << 8 | 1 << 9 | 2 << 12, r["x"].Int(), r["y"].Int(), 0, 0});
    else throw std::runtime_error("no window request " + what);
    // Says only that the message was sent. A manager acts on it in its own time, so the effect has
    // to be looked for with a later request.
    return "{}";
  }

  // ---- Real input through XTest ----
  void Move(int x, int y) {
    // Screen -1 means the one the pointer is on. In the XTest calls CurrentTime, which is 0, is a
    // delay: the event happens at once.
    XTestFakeMotionEvent(dpy_, -1, x, y, CurrentTime);
    XSync(dpy_, False);
  }
  void Button(int button, bool down) {
    XTestFakeButtonEvent(dpy_, static_cast<unsigned>(button), down, CurrentTime);
    XSync(dpy_, False);
  }
  // Only queues the event; the caller has to sync once its sequence is complete.
  void PressKeysym(KeySym k, bool press) {
    const KeyCode code = XKeysymToKeycode(dpy_, k);
    if (!code) throw std::runtime_error("no key for keysym " + std::to_string(k));
    XTestFakeKeyEvent(dpy_, code, press, CurrentTime);
  }
  void Key(const std::string& keysym, const std::vector<std::string>& held) {
    const KeySym k = XStringToKeysym(keysym.c_str());
    if (k == NoSymbol) throw std::runtime_error("no keysym " + keysym);
    for (const auto& h : held) PressKeysym(XStringToKeysym(h.c_str()), true);
    PressKeysym(k, true);
    PressKeysym(k, false);
    // Held keys come up in the reverse of the order they went down, as fingers do it. Control and
    // Shift with a give: Control down, Shift down, a down, a up, Shift up, Control up.
    for (auto h = held.rbegin(); h != held.rend(); ++h) PressKeysym(XStringToKeysym(h->c_str()), false);
    XSync(dpy_, False);
  }
  // Printable ASCII, with Shift where the layout needs it.
  void Type(const std::string& text) {
    for (unsigned char c : text) {
      if (c < 0x20 || c > 0x7E) throw std::runtime_error("no key types byte " + std::to_string(c));
      const KeySym k = c;  // printable ASCII keysyms are the characters' own codes
      const KeyCode code = XKeysymToKeycode(dpy_, k);
      if (!code) throw std::runtime_error(std::string("no key types ") + static_cast<char>(c));
      // Compares with the key's unshifted symbol in the first layout group. "a" matches its key
      // and needs no Shift; "A" is found on the same key, whose plain symbol is "a", so Shift is
      // pressed around it.
      const bool shift = XkbKeycodeToKeysym(dpy_, code, 0, 0) != k;
      if (shift) PressKeysym(XK_Shift_L, true);
      XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
      XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
      if (shift) PressKeysym(XK_Shift_L, false);
      XSync(dpy_, False);
    }
  }

  // ---- Pictures ----
  // The screen in r, as 3 bytes a pixel (red, green, blue), at any depth:
  // through the visual's masks (true colour) or the root's colour map.
  std::string Capture(Box r) {
    const Box s = Screen();
    // The box is cut to the screen because XGetImage fails as a whole if any part lies outside.
    // With x -10 and width 50 the columns 0 to 39 remain. A box wholly off the screen ends with a
    // width or height of 0, and nothing is read.
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.w, s.w), y1 = std::min(r.y + r.h, s.h);
    r = Box{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    std::vector<unsigned char> rgb;
    if (r.w && r.h) {
      XSync(dpy_, False);
      if (XImage* img = XGetImage(dpy_, root_, r.x, r.y, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h), AllPlanes, ZPixmap)) {
        XWindowAttributes a;
        XGetWindowAttributes(dpy_, root_, &a);
        std::vector<uint32_t> map;
        const bool masks = a.visual->c_class == TrueColor || a.visual->c_class == DirectColor;
        if (!masks) {
          // XQueryColors reports an error if any pixel value lies outside the map, so only
          // existing entries are asked for: 256 on an 8-bit screen. The cap of 16 keeps the shift
          // and the table small.
          const int n = std::min(a.visual->map_entries, 1 << std::min(a.depth, 16));
          std::vector<XColor> colours(static_cast<size_t>(n));
          for (int i = 0; i < n; ++i) colours[static_cast<size_t>(i)].pixel = static_cast<unsigned long>(i);
          XQueryColors(dpy_, a.colormap, colours.data(), n);
          // The server gives 16 bits a channel; the upper 8 of each are packed as 0xRRGGBB, the
          // same form the masks branch below produces.
          for (const XColor& c : colours) map.push_back((c.red >> 8) << 16 | (c.green >> 8) << 8 | c.blue >> 8);
        }
        // Moves a channel down to bit 0 and stretches it to 0..255. For mask 0xF800, 5 bits wide,
        // a value of 31 gives 255 and 16 gives 16 * 255 / 31 = 131. An empty mask has to return
        // early, or the search for its lowest bit would never end.
        auto channel = [](unsigned long pixel, unsigned long mask) -> uint32_t {
          if (!mask) return 0;
          int shift = 0;
          while (!(mask >> shift & 1)) ++shift;
          return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / (mask >> shift));
        };
        rgb.reserve(static_cast<size_t>(r.w) * r.h * 3);
        for (int y = 0; y < r.h; ++y)
          for (int x = 0; x < r.w; ++x) {
            const unsigned long p = XGetPixel(img, x, y);
            const uint32_t c = masks ? channel(p, a.visual->red_mask) << 16 | channel(p, a.visual->green_mask) << 8 |
                                           channel(p, a.visual->blue_mask)
                                     : p < map.size() ? map[p] : 0;
            rgb.push_back(static_cast<unsigned char>(c >> 16));
            rgb.push_back(static_cast<unsigned char>(c >> 8));
            rgb.push_back(static_cast<unsigned char>(c));
          }
        XDestroyImage(img);
      } else {
        // The read failed, so the answer names an empty area, which agrees with the empty pixel
        // data.
        r.w = r.h = 0;
      }
    }
    // "where" is the box after cutting, not the one asked for. A caller needs its width to find
    // the rows in the pixel data.
    return Out().Raw("where", r.Json()).Str("rgb", Base64(rgb.data(), rgb.size())).Text();
  }

  // The 32x32 picture of _NET_WM_ICON, as 4 bytes a pixel (red, green, blue, alpha).
  std::string Icon(Window w) {
    const auto icon = Cardinals(w, "_NET_WM_ICON");
    std::string sizes;
    // The property is a run of pictures, each a width, a height and then width * height pixels. A
    // 16x16 picture takes 2 + 256 = 258 items, so the next one starts 258 further on.
    for (size_t i = 0; i + 2 <= icon.size(); i += 2 + icon[i] * icon[i + 1]) {
      sizes += (sizes.empty() ? "" : ",") + std::to_string(icon[i]) + "x" + std::to_string(icon[i + 1]);
      // Pictures of another size are only listed. The last test keeps a truncated property from
      // being read past its end: a 32x32 picture needs 2 + 1024 items.
      if (icon[i] != 32 || icon[i + 1] != 32 || i + 2 + 1024 > icon.size()) continue;
      std::vector<unsigned char> rgba;
      for (size_t k = 0; k < 1024; ++k) {
        const unsigned long p = icon[i + 2 + k];
        // A pixel is packed as alpha, red, green, blue from the top byte down: 0xFF102030 is
        // written as 10 20 30 FF.
        rgba.push_back(static_cast<unsigned char>(p >> 16));
        rgba.push_back(static_cast<unsigned char>(p >> 8));
        rgba.push_back(static_cast<unsigned char>(p));
        rgba.push_back(static_cast<unsigned char>(p >> 24));
      }
      // The first 32x32 picture ends the search, so "sizes" lists the pictures up to and including
      // it, not those after it.
      return Out().Str("sizes", sizes).Str("rgba", Base64(rgba.data(), rgba.size())).Text();
    }
    // No complete 32x32 picture was found. The answer has no "rgba", and "sizes" is empty if there
    // is no icon at all.
    return Out().Str("sizes", sizes).Text();
  }

  // Every title property of w, decoded as its type says, with its type's name.
  std::string Titles(Window w) {
    std::string list;
    for (const char* name : {"WM_NAME", "WM_ICON_NAME", "_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
      XTextProperty p = {};
      std::string type = "(none)", text;
      if (XGetTextProperty(dpy_, w, &p, A(name)) && p.value) {
        char* typeName = p.encoding ? XGetAtomName(dpy_, p.encoding) : nullptr;
        type = typeName ? typeName : "(no type)";
        if (typeName) XFree(typeName);
        char** strings = nullptr;
        int count = 0;
        // A negative result means the conversion failed. A positive one counts characters that
        // could not be converted, and the text is still used.
        if (Xutf8TextPropertyToTextList(dpy_, &p, &strings, &count) >= 0 && strings) {
          // One property can hold several strings; they are joined with nothing between them.
          for (int i = 0; i < count; ++i) text += strings[i];
          XFreeStringList(strings);
        } else {
          text = "(undecodable)";
        }
        XFree(p.value);
      }
      list += (list.empty() ? "" : ",") + Out().Str("name", name).Str("type", type).Str("text", text).Text();
    }
    return "{\"titles\":[" + list + "]}";
  }

  // The visual of w, and whether the screen has a true-colour one of 15 bits or more.
  std::string VisualOf(Window w) {
    XVisualInfo wanted = {};
    wanted.screen = DefaultScreen(dpy_);
    wanted.c_class = TrueColor;
    int n = 0;
    bool trueColour = false;
    if (XVisualInfo* found = XGetVisualInfo(dpy_, VisualScreenMask | VisualClassMask, &wanted, &n)) {
      for (int i = 0; i < n; ++i) trueColour = trueColour || found[i].depth >= 15;
      XFree(found);
    }
    XWindowAttributes a;
    // Unlike most queries here this one throws for a window that has gone, because there is no
    // visual to describe.
    if (!XGetWindowAttributes(dpy_, w, &a)) throw std::runtime_error("no window " + std::to_string(w));
    return Out().Num("class", a.visual->c_class).Num("depth", a.depth).Flag("trueColour", a.visual->c_class == TrueColor)
        .Flag("isDefault", a.visual == DefaultVisual(dpy_, DefaultScreen(dpy_))).Flag("screenHasTrueColour", trueColour).Text();
  }

  // A window of the agent's own, shown over r and taken away again, so that
  // whatever lies under r is exposed.
  void Cover(const Box& r) {
    XSetWindowAttributes a = {};
    // Override-redirect keeps the window manager from framing, moving or refusing the window, so
    // it lies exactly over r.
    a.override_redirect = True;
    a.background_pixel = BlackPixel(dpy_, DefaultScreen(dpy_)) ^ 0x808080;
    const Window cover = XCreateWindow(dpy_, root_, r.x, r.y, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h), 0,
                                       CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(dpy_, cover);
    XSync(dpy_, False);
    // Waits up to 200 * 10 ms = 2 s for the window to show, and goes on without complaint if it
    // does not.
    for (int i = 0; i < 200 && !Viewable(cover); ++i) usleep(10000);
    usleep(100000);
    // Taking the window away is what makes the server send Expose events to the windows beneath
    // it.
    XDestroyWindow(dpy_, cover);
    XSync(dpy_, False);
  }

  // Another program's window, as a user turns to one: a managed window of the
  // agent's own, shown and activated, or taken away again.
  void Away(bool show) {
    if (!show) {
      if (away_) XDestroyWindow(dpy_, away_);
      away_ = 0;
      XSync(dpy_, False);
      return;
    }
    // An existing window is used again: a second "show" only activates it.
    if (!away_) {
      away_ = XCreateSimpleWindow(dpy_, root_, 900, 600, 200, 150, 0, 0, WhitePixel(dpy_, DefaultScreen(dpy_)));
      XStoreName(dpy_, away_, "another program");
      XMapRaised(dpy_, away_);
      XSync(dpy_, False);
      for (int i = 0; i < 200 && !Viewable(away_); ++i) usleep(10000);
    }
    ToRoot(away_, "_NET_ACTIVE_WINDOW", {2, CurrentTime});
    // Activation is a request to the manager, so the focus is polled for up to 2 s. Focus() gives
    // the top-level client, which is why it can be compared with away_ directly.
    for (int i = 0; i < 200 && Focus() != away_; ++i) usleep(10000);
    if (Focus() != away_) throw std::runtime_error("the other window did not get the focus");
  }

 private:
  Display* dpy_ = nullptr;
  // own_ is never mapped and serves only the clock measurement. away_ is 0 while there is no such
  // window.
  Window root_ = 0, own_ = 0, away_ = 0;
  int xkbEvent_ = 0;
  bool xres_ = false;
  double offset_ = 0;
  // Bell times on our clock, oldest first. Nothing removes them, so each "bells" answer holds all
  // those noted since the start, and a caller has to pick by time.
  std::vector<double> bells_;
};

// Turns server times into a JSON list on our clock: 1500 with an offset of 3802 becomes
// 5302.000000.
std::string Times(const std::vector<unsigned long>& times, double offset) {
  std::string s;
  for (unsigned long t : times) s += (s.empty() ? "" : ",") + std::to_string(static_cast<double>(t) + offset);
  return "[" + s + "]";
}

std::vector<std::string> Strings(const Json& v) {
  std::vector<std::string> out;
  for (const Json& i : v.items) out.push_back(i.Str());
  return out;
}

Box BoxOf(const Json& r) {
  return Box{static_cast<int>(r["x"].Int()), static_cast<int>(r["y"].Int()), static_cast<int>(r["w"].Int()),
             static_cast<int>(r["h"].Int())};
}

// Carries out requests one at a time, holding at most one selection owner and one recorder between
// them. Do returns a JSON object, "{}" when there is nothing to tell, or throws, which main turns
// into an error answer. Members are destroyed in reverse order, so both helpers end before the
// desk closes down.
struct Agent {
  Desk desk;
  std::unique_ptr<SelectionOwner> owner;
  std::unique_ptr<RequestRecorder> recorder;

  std::string Do(const Json& r) {
    const std::string op = r["op"].Str();
    Display* dpy = desk.dpy();
    if (op == "hello") {
      const int depth = DefaultDepth(dpy, DefaultScreen(dpy));
      return Out().Num("depth", depth).Raw("screen", desk.Screen().Json()).Flag("windowManager", desk.HasWindowManager())
          .Num("now", MonoMs()).Text();
    }
    if (op == "windows") {
      const long pid = r["pid"].Int();
      desk.Pump();
      std::string managed, popups;
      for (Window w : desk.Managed(pid)) managed += (managed.empty() ? "" : ",") + desk.WindowJson(w);
      for (Window w : desk.Children(pid, true)) popups += (popups.empty() ? "" : ",") + desk.WindowJson(w);
      return Out().Raw("managed", "[" + managed + "]").Raw("popups", "[" + popups + "]")
          .Num("focus", static_cast<double>(desk.Focus())).Raw("workArea", desk.WorkArea().Json())
          .Raw("screen", desk.Screen().Json()).Flag("windowManager", desk.HasWindowManager()).Text();
    }
    // Without "rect" the whole screen is captured.
    if (op == "capture") return desk.Capture(r.has("rect") ? BoxOf(r["rect"]) : desk.Screen());
    if (op == "bells") {
      desk.Pump();
      std::string s;
      for (double t : desk.Bells()) s += (s.empty() ? "" : ",") + std::to_string(t);
      return "{\"times\":[" + s + "]}";
    }
    // The comma runs the void call first and then yields "{}" as the value returned; the short
    // branches below do the same.
    if (op == "move") return desk.Move(static_cast<int>(r["x"].Int()), static_cast<int>(r["y"].Int())), "{}";
    if (op == "button") return desk.Button(static_cast<int>(r["button"].Int(1)), r["down"].b), "{}";
    if (op == "click") {
      desk.Move(static_cast<int>(r["x"].Int()), static_cast<int>(r["y"].Int()));
      desk.Button(static_cast<int>(r["button"].Int(1)), true);
      desk.Button(static_cast<int>(r["button"].Int(1)), false);
      return "{}";
    }
    if (op == "key") return desk.Key(r["keysym"].Str(), Strings(r["held"])), "{}";
    if (op == "type") return desk.Type(r["text"].Str()), "{}";
    if (op == "wm") return desk.Manage(r);
    if (op == "titles") return desk.Titles(static_cast<Window>(r["window"].Int()));
    if (op == "icon") return desk.Icon(static_cast<Window>(r["window"].Int()));
    if (op == "visual") return desk.VisualOf(static_cast<Window>(r["window"].Int()));
    if (op == "cover") return desk.Cover(BoxOf(r["rect"])), "{}";
    if (op == "destroyWindowsOf") {
      for (Window w : desk.Children(r["pid"].Int(), false)) XDestroyWindow(dpy, w);
      XSync(dpy, False);
      return "{}";
    }
    if (op == "away") return desk.Away(r["show"].b), "{}";
    if (op == "own") {
      // The old owner has to go first. Assigning over it would build the new one while the old
      // still lived, and the old one's giving up of the selection would come after the new one's
      // claim.
      owner.reset();
      static const std::map<std::string, Hand> hands = {{"whole", Hand::Whole}, {"incr", Hand::Incr},
                                                        {"incr-no-size", Hand::IncrNoSize},
                                                        {"incr-no-size-stall", Hand::IncrNoSizeStall}, {"incr-slow", Hand::IncrSlow}};
      const auto hand = hands.find(r["hand"].Str("whole"));
      if (hand == hands.end()) throw std::runtime_error("no way to hand a text over: " + r["hand"].Str());
      owner = std::make_unique<SelectionOwner>(r["selection"].Str("CLIPBOARD").c_str(), r["text"].Str(), hand->second,
                                               static_cast<size_t>(r["piece"].Int(65536)), static_cast<double>(r["gap"].Int(0)));
      if (!owner->Owns()) throw std::runtime_error("the agent could not own " + r["selection"].Str("CLIPBOARD"));
      return "{}";
    }
    if (op == "owner") {
      // With no owner the answer keeps the same fields, so a caller need not tell the two cases
      // apart.
      if (!owner) return Out().Flag("owns", false).Num("requests", 0).Flag("finished", false).Text();
      return Out().Flag("owns", owner->Owns()).Num("requests", owner->Requests()).Flag("finished", owner->Finished()).Text();
    }
    if (op == "disown") return owner.reset(), "{}";
    if (op == "readSelection") {
      std::string text;
      if (!ReadSelection(r["selection"].Str("CLIPBOARD").c_str(), static_cast<double>(r["timeout"].Int(5000)), text))
        throw std::runtime_error("no answer from the owner of " + r["selection"].Str("CLIPBOARD"));
      return Out().Str("text", text).Text();
    }
    if (op == "record") {
      // The previous recorder ends before the next is built, so two never run at once.
      recorder.reset();
      recorder = std::make_unique<RequestRecorder>(static_cast<Window>(r["window"].Int()));
      return "{}";
    }
    if (op == "recorded") {
      if (!recorder) throw std::runtime_error("nothing is recorded");
      const double offset = desk.Offset();
      return Out().Raw("requests", Times(recorder->Times(), offset))
          .Raw("closes", Times(recorder->MessagesDelivered(desk.A("WM_PROTOCOLS")), offset))
          .Num("died", recorder->Died() ? static_cast<double>(recorder->Died()) + offset : 0).Text();
    }
    if (op == "unrecord") return recorder.reset(), "{}";
    throw std::runtime_error("no op " + op);
  }

};

void Answer(long id, const std::string& body) {
  // body is an object: the id goes in first.
  const std::string line = "{\"id\":" + std::to_string(id) + (body.size() > 2 ? "," + body.substr(1) : "}");
  fwrite(line.data(), 1, line.size(), stdout);
  fputc('\n', stdout);
  // Standard output into a pipe is buffered in blocks; unless flushed, the answer could stay here
  // while the driver waits for it.
  fflush(stdout);
}

}  // namespace

int main() {
  std::unique_ptr<Agent> agent;
  try {
    agent = std::make_unique<Agent>();
  } catch (const std::exception& e) {
    // The first line out has id 0 and tells the driver whether the agent came up, before any
    // request is read.
    Answer(0, Out().Str("error", e.what()).Text());
    return 1;
  }
  Answer(0, Out().Flag("ok", true).Text());
  std::string buffer;
  char chunk[1 << 16];
  const int xfd = ConnectionNumber(agent->desk.dpy());
  for (;;) {
    pollfd fds[2] = {{0, POLLIN, 0}, {xfd, POLLIN, 0}};
    // Wakes for a request or for the X connection. The 100 ms limit is needed because Xlib may
    // have read events into its queue during an earlier call, and then the socket shows nothing
    // although Pump has work.
    poll(fds, 2, 100);
    agent->desk.Pump();  // the bells are noted as they come
    // A hang-up counts as well, so that read is reached, returns 0 at the end of input and ends
    // the loop.
    if (!(fds[0].revents & (POLLIN | POLLHUP))) continue;
    const ssize_t n = read(0, chunk, sizeof chunk);
    if (n <= 0) break;
    buffer.append(chunk, static_cast<size_t>(n));
    // One read may bring several requests or part of one. Complete lines are answered in order,
    // and the rest stays in buffer until its newline arrives.
    for (size_t nl; (nl = buffer.find('\n')) != std::string::npos;) {
      const std::string line = buffer.substr(0, nl);
      buffer.erase(0, nl + 1);
      // Stays 0 if the line cannot be parsed, so the error then goes out under id 0.
      long id = 0;
      try {
        const Json request = Parse(line);
        id = request["id"].Int();
        std::string body = agent->Do(request);
        // {"depth":24} becomes {"ok":true,"depth":24}; the empty object is handled apart, as it
        // would leave a comma before the closing brace.
        body = body == "{}" ? "{\"ok\":true}" : "{\"ok\":true," + body.substr(1);
        Answer(id, body);
      } catch (const std::exception& e) {
        // A failed request costs only its own answer; the agent goes on with the next line.
        Answer(id, Out().Str("error", e.what()).Text());
      }
    }
  }
  return 0;
}
