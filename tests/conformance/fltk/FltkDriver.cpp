// The conformance suite's driver for the FLTK backend: the user's input
// through XTest and the screen through XGetImage, both on a connection of the
// driver's own to the display (as another program sees it), the events run
// by FLTK's own wait, as the backend's event loop runs them. run.sh starts
// the suite on a private Xvfb under openbox.
// The seam's headers come first: X11's macros (None) would spoil its names.
#include "Driver.h"
#include "fltk/FltkNative.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace conformance {

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class FltkDriver final : public Driver {
 public:
  FltkDriver() {
    dpy_ = XOpenDisplay(nullptr);
    if (!dpy_) throw std::runtime_error("the FLTK driver cannot open $DISPLAY");
    int ev, err, major, minor;
    if (!XTestQueryExtension(dpy_, &ev, &err, &major, &minor))
      throw std::runtime_error("the display has no XTest");
    root_ = DefaultRootWindow(dpy_);
  }
  ~FltkDriver() override {
    if (away_) XDestroyWindow(dpy_, away_);
    XCloseDisplay(dpy_);
  }

  std::unique_ptr<ui::Platform> NewPlatform() override { return ui::CreatePlatform(); }

  void Click(ui::Handle form, int x, int y) override {
    int rx = 0, ry = 0;
    if (!RootPoint(ui::NativeWindowOf(form), x, y, rx, ry)) return;
    ClickAt(rx, ry);
  }

  void PressKey(Key key, char character) override {
    switch (key) {
      case Key::Tab: Tap(XK_Tab); break;
      case Key::ShiftTab: Tap(XK_Tab, true); break;
      case Key::Enter: Tap(XK_Return); break;
      case Key::Space: Tap(XK_space); break;
      case Key::Character: {
        const unsigned char c = static_cast<unsigned char>(character);
        // Latin-1 keysyms are the characters themselves.
        const KeySym sym = c;
        const KeyCode code = XKeysymToKeycode(dpy_, sym);
        // The layout's shifted level gives what the plain one does not.
        const bool shift = code && XkbKeycodeToKeysymOrCore(code, 0) != sym;
        Tap(sym, shift);
        break;
      }
    }
  }

  void SwitchAway() override {
    if (!away_) {
      XSetWindowAttributes a{};
      a.background_pixel = WhitePixel(dpy_, DefaultScreen(dpy_));
      away_ = XCreateWindow(dpy_, root_, 700, 500, 200, 150, 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWBackPixel, &a);
      XStoreName(dpy_, away_, "Another program");
    }
    XMapRaised(dpy_, away_);
    XSync(dpy_, False);
    // Shown and framed, then asked for as a taskbar asks.
    WaitFor([&] { return Viewable(away_); }, 3000);
    SendToRoot(away_, "_NET_ACTIVE_WINDOW", 2);
    WaitFor([&] { return ActiveWindow() == away_; }, 3000);
  }

  void SwitchBack(ui::Handle form) override {
    const Window w = ui::NativeWindowOf(form);
    int rx = 0, ry = 0;
    if (!RootPoint(w, 0, 0, rx, ry)) return;
    XWindowAttributes attr{};
    XGetWindowAttributes(dpy_, w, &attr);
    // The caption: above the client area, within the frame's top edge.
    const long top = FrameTop(w);
    ClickAt(rx + attr.width / 2, ry - static_cast<int>(top > 0 ? top / 2 : 10));
  }

  std::vector<ui::Rgb> Capture(ui::Handle form) override {
    const Window w = ui::NativeWindowOf(form);
    int rx = 0, ry = 0;
    std::vector<ui::Rgb> out;
    if (!RootPoint(w, 0, 0, rx, ry)) return out;
    XWindowAttributes attr{};
    XGetWindowAttributes(dpy_, w, &attr);
    // Clipped to the screen, as the user sees it.
    const int sw = DisplayWidth(dpy_, DefaultScreen(dpy_)), sh = DisplayHeight(dpy_, DefaultScreen(dpy_));
    if (rx < 0 || ry < 0 || rx + attr.width > sw || ry + attr.height > sh || attr.width <= 0 || attr.height <= 0)
      return out;
    XSync(dpy_, False);
    XImage* img = XGetImage(dpy_, root_, rx, ry, attr.width, attr.height, AllPlanes, ZPixmap);
    if (!img) return out;
    out.reserve(static_cast<size_t>(attr.width) * attr.height);
    for (int y = 0; y < attr.height; ++y)
      for (int x = 0; x < attr.width; ++x) {
        const unsigned long p = XGetPixel(img, x, y);  // 0xRRGGBB on a 24-bit TrueColor screen
        out.push_back(static_cast<ui::Rgb>((p >> 16 & 0xFF) | (p & 0xFF00) | (p & 0xFF) << 16));
      }
    XDestroyImage(img);
    return out;
  }

  void RunEvents(int milliseconds) override {
    const auto start = Clock::now();
    for (double left = milliseconds; left > 0; left = milliseconds - MsSince(start)) {
      Fl::wait(left / 1000.0);
      PollBox();
    }
  }

  bool WaitFor(const std::function<bool()>& condition, int milliseconds) override {
    const auto start = Clock::now();
    for (;;) {
      if (condition()) return true;
      const double left = milliseconds - MsSince(start);
      if (left <= 0) return false;
      Fl::wait(std::min(left, 10.0) / 1000.0);
      PollBox();
    }
  }

  void WhileNextBoxIsOpen(std::function<void()> whileOpen) override {
    whileOpen_ = std::move(whileOpen);
    before_ = Fl::modal();
    // The backend runs the box in its own nested wait: a timeout of the
    // driver's own looks for it there.
    Fl::add_timeout(0.01, LookForBox, this);
  }

 private:
  static void LookForBox(void* self) { static_cast<FltkDriver*>(self)->PollBox(); }

  // While a box is awaited: once it shows, runs the case's steps and
  // closes it with its first button, as a user does.
  void PollBox() {
    if (!whileOpen_) return;
    Fl_Window* box = Fl::modal();
    if (!box || box == before_ || !box->shown() || !Viewable(fl_xid(box))) {
      if (!Fl::has_timeout(LookForBox, this)) Fl::add_timeout(0.01, LookForBox, this);
      return;
    }
    Fl::remove_timeout(LookForBox, this);
    auto steps = std::move(whileOpen_);
    whileOpen_ = nullptr;
    steps();
    Fl_Button* first = nullptr;
    for (int i = 0; i < box->children(); ++i)
      if (auto* b = dynamic_cast<Fl_Button*>(box->child(i)); b && b->visible() && (!first || b->x() < first->x()))
        first = b;
    if (!first || !box->shown()) return;
    int rx = 0, ry = 0;
    if (RootPoint(fl_xid(box), first->x() + first->w() / 2, first->y() + first->h() / 2, rx, ry)) ClickAt(rx, ry);
  }

  bool Viewable(Window w) {
    XWindowAttributes attr{};
    return w && XGetWindowAttributes(dpy_, w, &attr) && attr.map_state == IsViewable;
  }

  // Point (x, y) of window w in root coordinates; false when w is not there.
  bool RootPoint(Window w, int x, int y, int& rx, int& ry) {
    if (!w) return false;
    Window child;
    return XTranslateCoordinates(dpy_, w, root_, x, y, &rx, &ry, &child) != 0;
  }

  long FrameTop(Window w) {
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    long top = 0;
    if (XGetWindowProperty(dpy_, w, XInternAtom(dpy_, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL,
                           &type, &format, &n, &after, &data) == Success && data) {
      if (n == 4 && format == 32) top = reinterpret_cast<long*>(data)[2];
      XFree(data);
    }
    return top;
  }

  Window ActiveWindow() {
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    Window w = 0;
    if (XGetWindowProperty(dpy_, root_, XInternAtom(dpy_, "_NET_ACTIVE_WINDOW", False), 0, 1, False, XA_WINDOW,
                           &type, &format, &n, &after, &data) == Success && data) {
      if (n == 1) w = static_cast<Window>(reinterpret_cast<long*>(data)[0]);
      XFree(data);
    }
    return w;
  }

  void SendToRoot(Window w, const char* message, long source) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(dpy_, message, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = source;
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(dpy_);
  }

  KeySym XkbKeycodeToKeysymOrCore(KeyCode code, int level) {
    int per = 0;
    KeySym* syms = XGetKeyboardMapping(dpy_, code, 1, &per);
    const KeySym s = syms && level < per ? syms[level] : NoSymbol;
    if (syms) XFree(syms);
    return s;
  }

  void Tap(KeySym sym, bool shift = false) {
    const KeyCode code = XKeysymToKeycode(dpy_, sym);
    const KeyCode shiftCode = XKeysymToKeycode(dpy_, XK_Shift_L);
    if (!code) return;
    if (shift) XTestFakeKeyEvent(dpy_, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(dpy_, shiftCode, False, CurrentTime);
    XFlush(dpy_);
  }

  void ClickAt(int rx, int ry) {
    XTestFakeMotionEvent(dpy_, -1, rx, ry, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
    XFlush(dpy_);
  }

  Display* dpy_ = nullptr;
  Window root_ = 0;
  Window away_ = 0;
  std::function<void()> whileOpen_;
  Fl_Window* before_ = nullptr;
};

}  // namespace

Driver& TheDriver() {
  static FltkDriver driver;
  return driver;
}

}  // namespace conformance
