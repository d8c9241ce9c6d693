// The seam between the class library and the system it runs on. The library
// calls nothing but this interface; each backend (win32/, fltk/, web/, headless/)
// implements it once and maps these values to its system's own. Handles are
// opaque: only the backend knows what stands behind them.
#pragma once

// The rules every backend keeps (tests/conformance/ holds each backend to
// them, but for the two parts that rules 9 and 11 say; where a rule is kept
// once for all, the place is named, and tests/unit/SeamRulesTest.cpp holds
// that place on the headless backend):
//  1. Frame: FormDesc.bounds is the outer frame, 4 pixels a side and a
//     19-pixel caption; the client area of a normal form is what is left
//     inside (Frame.h, ClientSizeOf).
//  2. Held-back pixels reach the screen in the order they were set, when the
//     event returns and before anything else changes the screen: a control
//     created, shown or hidden, enabled or disabled, a text set, a show state
//     asked for, a window destroyed, the focus or activation moved, a box
//     opened, a pixel read back (PlatformBase).
//     Setting a pixel never fails: one outside the client area, or of a
//     window that is gone, is dropped (the backend).
//  3. A new client size repaints all of the client area in the form's colour;
//     a repaint by the system does the same (the backend).
//  4. Timers: one a listener, a new start replaces the old; a period below
//     10 ms ticks at 10 ms; a period of 0 never ticks (PlatformBase); ticks go
//     on while a box is open, and a timer that fell behind (its loop held up
//     past a period) ticks once for all the periods it missed (the backend).
//  5. Boxes: while one is open, its owner takes no input (the system's
//     modality); when it closes, the form that was active before it is active
//     again, then closed runs once through Deliver (PlatformBase). Disabling
//     the other forms for the application's box is the library's (TApplication).
//  6. A disabled form is never activated, neither when the library asks nor
//     when the system would (PlatformBase).
//  7. GetShowState answers the state asked for last until the system has
//     caught up with it, for up to a second (PlatformBase).
//  8. Every call into the library runs through Deliver, one at a time, on the
//     GUI thread, and what it drew is on the screen after (PlatformBase::Dispatch).
//  9. Input reaches the listener of the window the system sends it to: a
//     press or a click notice may name any window of ours (the form, an
//     entry, a hidden or disabled button), and the library acts only on one
//     for a button that can be pressed (TButton::Clicked). What names no
//     window of ours is dropped by the backend, never dereferenced. That
//     last part has no conformance case: a driver gives input as the user
//     does, which always lands on a window that exists; each backend's
//     lookup of what the system names is its own code, tested where it can
//     be forged (headless: FocusTest's click notices).
// 10. Texts are UTF-8 both ways and round-trip: GetText gives back what
//     SetText set, line breaks and all. GetText gives every character the
//     system's control holds, a NUL included: a text is never cut at one
//     (the backend). A box shows its text whole: a NUL in it shows as
//     U+FFFD, since the systems' box texts end at one (PlatformBase).
// 11. Density: PixelsPerInch is what the system reports to the program, 96
//     where it says nothing. The library scales the forms' places, sizes and
//     fonts by it (Scaling.h); a backend scales nothing of a form itself, and
//     the frame of rule 1 keeps its size. What a backend draws of its own (a
//     box, a hint, a glyph) it scales by the same density
//     (tests/conformance/README.md names the tests that hold it: a
//     conformance case cannot change the screen's density).

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace ui {

class PixelBatch;

using Handle = std::uintptr_t;  // a form or control; 0 is none
using Rgb = std::uint32_t;      // 0x00BBGGRR

// Colours the desktop's theme decides.
enum class SystemColor { WindowText, Window, ButtonFace, ButtonText };

// A colour as a form or font asks for it: a fixed one or one of the theme's.
struct ColorDesc {
  bool isSystem = false;
  SystemColor system = SystemColor::WindowText;
  Rgb rgb = 0;
  bool operator==(const ColorDesc&) const = default;
};

enum class Charset { Default, Ansi, Cyrillic };

struct FontDesc {
  std::string name;
  int height = 0;  // pixels; negative: the height of the characters alone
  Charset charset = Charset::Default;
  ColorDesc color;
};

// Icons the program carries with it.
enum class Icon { None, Program };

enum class ControlKind { Edit, Button, HelpButton };
enum class ShowState { Normal, Minimized, Maximized };

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

// A place and size: a form's outer frame on the screen, or a control's on its form.
struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

struct FormDesc {
  std::string caption;
  Rect bounds;  // the outer frame
  ColorDesc color;
  FontDesc font;
  Icon icon = Icon::None;
};

struct ControlDesc {
  ControlKind kind = ControlKind::Edit;
  Rect bounds;
  std::string text;
  std::string hint;  // shown as a tooltip when not empty
  bool wordWrap = false;
};

// Modal boxes: which buttons, which icon, and which button closed it.
enum class BoxButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class BoxIcon { None, Error, Question, Warning, Information };
enum class BoxResult { Ok, Cancel, Yes, No };
struct BoxStyle {
  BoxButtons buttons = BoxButtons::Ok;
  BoxIcon icon = BoxIcon::None;
  bool operator==(const BoxStyle&) const = default;
};

// The desktop's sounds.
enum class Sound { Alert, Error, Question, Warning, Information };

// What the system tells a form, control or timer. The library implements it;
// the backend calls it on the GUI thread, one event at a time, through Deliver.
class Listener {
 public:
  virtual void Clicked() {}
  virtual void TimerFired() {}
  virtual void Closed() {}  // the user closed a form; its window is gone
  virtual void Resized(Size client) { (void)client; }  // a form's client area has a new size
  virtual void Activated() {}    // a form became the active window
  virtual void Deactivated() {}  // a form stopped being the active window

 protected:
  ~Listener() = default;
};

// Receives every exception that an event lets escape.
using ExceptionHandler = std::function<void(std::exception_ptr)>;

class Platform {
 public:
  virtual ~Platform() = default;

  // Application
  virtual void SetApplicationTitle(const std::string& title) = 0;
  // Handles events until Quit; where the system runs the events itself (or
  // nothing waits for them) it returns at once and the events go on after.
  virtual void RunEventLoop() = 0;
  virtual void Quit() = 0;
  // How the program was asked to show its first window.
  virtual ShowState LaunchShowState() = 0;
  // The screen's density in pixels per inch, as the system reports it to the
  // program; 96 where the system says nothing.
  virtual int PixelsPerInch() = 0;

  // Forms and controls
  virtual Handle CreateForm(const FormDesc& desc, Listener* listener) = 0;
  virtual Handle CreateControl(Handle form, const ControlDesc& desc, Listener* listener) = 0;
  virtual void Destroy(Handle window) = 0;
  // The order in which Tab walks a form's controls.
  virtual void SetTabOrder(Handle form, const Handle* controls, std::size_t count) = 0;
  virtual void ShowForm(Handle form, ShowState state) = 0;  // the first show
  virtual std::string GetText(Handle window) = 0;
  virtual void SetText(Handle window, const std::string& text) = 0;
  virtual void SetVisible(Handle window, bool visible) = 0;
  virtual void SetEnabled(Handle window, bool enabled) = 0;
  virtual void SetShowState(Handle form, ShowState state) = 0;
  virtual ShowState GetShowState(Handle form) = 0;
  virtual Size GetClientSize(Handle form) = 0;  // asks the system; forms keep it themselves

  // Keyboard focus and activation
  virtual Handle GetFocus() = 0;              // the focused control or form of ours, or 0
  virtual void SetFocus(Handle window) = 0;   // a control, or the form itself for none
  virtual Handle ActiveForm() = 0;            // 0 when none of ours is active
  virtual void Activate(Handle form) = 0;

  // Drawing straight on a form's client area, outside of painting. Pixels may
  // be held back and put on the screen together when the event returns, but
  // always in the order they were set and before anything else changes the screen.
  // It never fails: a pixel outside the client area, or of a window that is
  // gone, is dropped. Never throwing, it lets a loop that sets pixels keep its
  // values in registers around this call (measured in wasm: an exception
  // edge here doubled a 1,000,000-dot loop).
  virtual void SetPixel(Handle form, int x, int y, Rgb color) noexcept = 0;
  // Where a backend holds a form's pixels back: once the batch is drawn from
  // its mask, a pixel of the batch's colour may be set in it directly (see
  // PixelBatch::HasColor), any other goes through SetPixel. Null where every
  // pixel goes through SetPixel.
  virtual PixelBatch* PixelBatchOf(Handle form) = 0;
  virtual Rgb GetPixel(Handle form, int x, int y) = 0;
  virtual Rgb SystemColorValue(SystemColor color) = 0;

  // Timers: ticks arrive as listener->TimerFired() from the event loop.
  // StartTimer replaces any timer of the same listener; false when the system has none left.
  virtual bool StartTimer(Listener* listener, std::uint32_t milliseconds) = 0;
  virtual void StopTimer(Listener* listener) = 0;

  // Opens a modal box owned by a form, or by the application itself when
  // owner is 0, and returns without waiting for it: closed runs once, on the
  // GUI thread through Deliver, with the button that closed it. A desktop
  // backend may run its system's nested loop inside the call and run closed
  // before it returns; timers keep ticking while the box is open either way.
  // When OpenBox throws, no box opened and closed never runs.
  using BoxClosed = std::function<void(BoxResult)>;
  virtual void OpenBox(Handle owner, const std::string& text, const std::string& caption,
                       BoxStyle style, BoxClosed closed) = 0;
  virtual void PlaySound(Sound sound) = 0;

  // Clocks for seeding the random generator
  virtual bool ReadPreciseCounter(std::uint64_t& value) = 0;  // false where there is none
  virtual std::uint32_t MillisecondsSinceBoot() = 0;

  void SetExceptionHandler(ExceptionHandler handler) { exceptionHandler_ = std::move(handler); }

 protected:
  // Runs an event so that no exception leaves it: whatever escapes goes to
  // the application's handler. Backends wrap every call into the library in it.
  template <typename F>
  void Deliver(F&& event) noexcept {
    try {
      event();
    } catch (...) {
      Report(std::current_exception());
    }
  }

 private:
  void Report(std::exception_ptr error) noexcept {
    try {
      if (exceptionHandler_) exceptionHandler_(error);
    } catch (...) {
      // The error box itself failed; nothing is left that could show it.
    }
  }

  ExceptionHandler exceptionHandler_;
};

// The platform this build runs the program on; each backend defines it once.
std::unique_ptr<Platform> CreatePlatform();

}  // namespace ui
