// The conformance suite's driver for the FLTK backend, under an X server
// with a window manager: input through XTest on a connection of its own,
// the screen read back with XGetImage, time as FLTK's event loop runs it,
// boxes closed with Enter from a timeout inside their nested loop, and
// windows of its own over a form. A form's window is found among FLTK's by
// its caption.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef None

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Driver.h"

namespace conformance {
namespace {

using Clock = std::chrono::steady_clock;

class FltkDriver final : public Driver {
 public:
  std::unique_ptr<ui::Platform> NewPlatform() override {
    auto platform = ui::CreatePlatform();
    platform_ = platform.get();
    if (!x_) {
      x_ = XOpenDisplay(nullptr);
      if (!x_) throw std::runtime_error("no X display");
      Fl::add_timeout(0.05, WatchBoxes, this);
    }
    return platform;
  }

  void Click(ui::Handle form, int x, int y) override {
    int rx = 0, ry = 0;
    if (!RootPoint(form, x, y, rx, ry)) return;
    XTestFakeMotionEvent(x_, -1, rx, ry, CurrentTime);
    XTestFakeButtonEvent(x_, 1, True, CurrentTime);
    XTestFakeButtonEvent(x_, 1, False, CurrentTime);
    XFlush(x_);
    RunEvents(100);
  }

  void PressKey(Key key, char character) override {
    KeySym sym = 0;
    bool shift = false;
    switch (key) {
      case Key::Tab: sym = XK_Tab; break;
      case Key::ShiftTab: sym = XK_Tab; shift = true; break;
      case Key::Enter: sym = XK_Return; break;
      case Key::Space: sym = XK_space; break;
      case Key::Character: sym = static_cast<unsigned char>(character); break;
    }
    Type(sym, shift);
    RunEvents(100);
  }

  void SwitchAway() override {
    if (!other_) {
      other_ = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 600, 500, 200, 100, 0, 0, 0xFFFFFF);
      XStoreName(x_, other_, "another program");
      XMapWindow(x_, other_);
      XSync(x_, False);
      RunEvents(300);
    }
    ActivateX(other_);
    RunEvents(300);
  }

  void SwitchBack(ui::Handle form) override {
    // The caption of the window manager's frame lies above the client area.
    Click(form, 20, -10);
    RunEvents(200);
  }

  std::vector<ui::Rgb> Capture(ui::Handle form) override {
    Fl_Window* window = WindowOf(form);
    if (!window || !window->shown()) return {};
    XSync(fl_display, False);
    XImage* image = XGetImage(x_, fl_xid(window), 0, 0, static_cast<unsigned>(window->w()),
                              static_cast<unsigned>(window->h()), AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<ui::Rgb> pixels;
    pixels.reserve(static_cast<std::size_t>(window->w()) * window->h());
    for (int y = 0; y < window->h(); ++y)
      for (int x = 0; x < window->w(); ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        pixels.push_back(static_cast<ui::Rgb>(((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16)));
      }
    XDestroyImage(image);
    return pixels;
  }

  // Plain windows outside the window manager's care, in a colour neither
  // white nor black; X keeps nothing of what they covered.
  bool Cover(ui::Handle form, const std::vector<ui::Rect>& parts) override {
    for (const ui::Rect& part : parts) {
      int rx = 0, ry = 0;
      if (!RootPoint(form, part.left, part.top, rx, ry)) return false;
      XSetWindowAttributes a = {};
      a.override_redirect = True;
      a.background_pixel = 0x00C000;
      const Window cover = XCreateWindow(
          x_, DefaultRootWindow(x_), rx, ry, static_cast<unsigned>(part.width),
          static_cast<unsigned>(part.height), 0, CopyFromParent, InputOutput, CopyFromParent,
          CWOverrideRedirect | CWBackPixel, &a);
      XMapRaised(x_, cover);
      covers_.push_back(cover);
    }
    XSync(x_, False);
    RunEvents(200);
    return true;
  }

  void Uncover() override {
    for (Window cover : covers_) XDestroyWindow(x_, cover);
    covers_.clear();
    XSync(x_, False);
    RunEvents(300);  // the exposure reaches the program, which repaints
  }

  void RunEvents(int milliseconds) override {
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < end) Fl::wait(0.005);
  }

  bool WaitFor(const std::function<bool()>& condition, int milliseconds) override {
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      Fl::wait(0.005);
      if (condition()) return true;
      if (Clock::now() >= end) return false;
    }
  }

  void Stall(int milliseconds) override { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

  void WhileNextBoxIsOpen(std::function<void()> whileOpen) override { whileOpen_ = std::move(whileOpen); }

 private:
  // Every 50 ms: a box that opened runs what the case wanted while it is
  // open, then the user closes it with Enter (its first button).
  // Every 50 ms: a box that opened runs what the case wanted while it is
  // open, then the user presses Enter (its first button), again on the next
  // look while it is still open. Nothing runs the events after the press
  // from here: the box's close must reach the program first.
  static void WatchBoxes(void* data) {
    auto* self = static_cast<FltkDriver*>(data);
    Fl_Window* box = Fl::modal();
    if (box && box->shown() && !self->inBox_) {
      // A box the case has looked at carries the driver as its user data
      // (each box is a new window, possibly at the same address as the last).
      if (box->user_data() != self) {
        box->user_data(self);
        self->inBox_ = true;
        self->RunEvents(100);  // the window manager gives it the focus
        auto whileOpen = std::move(self->whileOpen_);
        self->whileOpen_ = nullptr;
        if (whileOpen) whileOpen();
        self->inBox_ = false;
      }
      self->ActivateX(fl_xid(box));
      self->Type(XK_Return, false);
    }
    Fl::repeat_timeout(0.05, WatchBoxes, data);
  }

  Fl_Window* WindowOf(ui::Handle form) {
    const std::string caption = platform_->GetText(form);
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
      if (w->label() && caption == w->label()) return w;
    return nullptr;
  }

  bool RootPoint(ui::Handle form, int x, int y, int& rx, int& ry) {
    Fl_Window* window = WindowOf(form);
    if (!window || !window->shown()) return false;
    Window child = 0;
    XSync(fl_display, False);
    return XTranslateCoordinates(x_, fl_xid(window), DefaultRootWindow(x_), x, y, &rx, &ry, &child);
  }

  void Type(KeySym sym, bool shift) {
    const KeyCode code = XKeysymToKeycode(x_, sym);
    if (!code) return;
    const KeyCode shiftCode = XKeysymToKeycode(x_, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(x_, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(x_, code, True, CurrentTime);
    XTestFakeKeyEvent(x_, code, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(x_, shiftCode, False, CurrentTime);
    XFlush(x_);
  }

  void ActivateX(Window window) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x_, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x_, DefaultRootWindow(x_), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(x_);
  }

  ui::Platform* platform_ = nullptr;
  Display* x_ = nullptr;
  Window other_ = 0;
  std::vector<Window> covers_;
  std::function<void()> whileOpen_;
  bool inBox_ = false;
};

}  // namespace

Driver& TheDriver() {
  static FltkDriver driver;
  return driver;
}

}  // namespace conformance
