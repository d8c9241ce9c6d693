// FltkPlatform: the platform on FLTK 1.3 and X11, for the Linux desktop.
// Implements: forms as plain FLTK windows (no backing store) with the window
// manager's frame, maximized through _NET_WM_STATE; edits and buttons with
// their hints; Tab, Shift+Tab, Enter and Space; modal boxes of our own with
// their icons; timers; the X bell; an event's pixels drawn together when it
// returns, leaving out the controls that show. The rules every backend keeps
// are PlatformBase's; this implements its hooks. The backend's one internal
// header: the other fltk/ files share what it declares.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
// X names the empty id None, which is also a value of the seam's enums; the
// backend writes 0 for the empty id.
#undef None

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../platform/PixelBatch.h"
#include "../platform/PlatformBase.h"

namespace ui {

class FltkPlatform;
struct FltkForm;

// What a Handle points to. It outlives its widget (widget is null once the
// window is gone), so that a late call on a closed form's handle reaches nothing.
struct FltkNode {
  enum class Kind { Form, Edit, Button } kind = Kind::Edit;
  Fl_Widget* widget = nullptr;
  FltkForm* form = nullptr;  // the form it is on; a form's is itself
  Listener* listener = nullptr;
  std::string text;  // a button's text as the program gave it (labels escape '@')
  std::string hint;
  virtual ~FltkNode() = default;
};

// A form: its window and what the backend keeps for it.
struct FltkForm : FltkNode {
  Fl_Window* window() const { return static_cast<Fl_Window*>(widget); }
  std::vector<FltkNode*> controls;  // in creation order
  std::vector<FltkNode*> tabOrder;
  bool enabled = true;
  int fontSize = 12;  // the form's font, which its controls take
  Fl_Color textColor = FL_BLACK;
  PixelBatch batch;  // the pixels the running event has set
  // With no window manager the backend maximizes by itself.
  bool selfMaximized = false;
  int normalX = 0, normalY = 0, normalW = 0, normalH = 0;
  // Drawing the batch: a GC of the window's depth, and a 1-bit band as stipple.
  GC gc = nullptr;
  Pixmap band = 0;
  GC bandGc = nullptr;
  int bandWidth = 0;
};

class FltkPlatform final : public PlatformBase {
 public:
  FltkPlatform();
  ~FltkPlatform() override;

  void SetApplicationTitle(const std::string& title) override;
  void RunEventLoop() override;
  void Quit() override;
  ShowState LaunchShowState() override { return ShowState::Normal; }  // X has no launch request
  int PixelsPerInch() override;  // Xft.dpi (FltkDensity.cpp)

  Handle CreateForm(const FormDesc& desc, Listener* listener) override;
  void SetTabOrder(Handle form, const Handle* controls, std::size_t count) override;
  std::string GetText(Handle window) override;
  Size GetClientSize(Handle form) override;

  Handle GetFocus() override;
  Handle ActiveForm() override;

  Rgb SystemColorValue(SystemColor color) override;
  void StopTimer(Listener* listener) override;
  void PlaySound(Sound sound) override;

  bool ReadPreciseCounter(std::uint64_t& value) override;
  std::uint32_t MillisecondsSinceBoot() override;

  // Every FLTK callback runs its call into the library through Dispatch
  // (PlatformBase), which puts on the screen what it drew.
  // Draws a form's held-back pixels now.
  void Flush(FltkForm& form) noexcept;

  // Events the windows and controls pass on (FltkWindows.cpp, FltkControls.cpp).
  void FormResized(FltkForm& form, int width, int height);
  void UserClosed(FltkForm& form);
  void FormFocused(FltkForm& form);
  // A disabled form that the window manager focuses hands the focus to the
  // open box, as a disabled window does on Windows: it is never activated.
  void DisabledFormFocused();
  void ActivateWindow(Fl_Window* window);
  void FormUnfocused(FltkForm& form);
  void FormShown(FltkForm& form);
  bool Tab(FltkForm& form, bool back);
  void PointerEvent(FltkNode& control, int event);  // for the hints
  void HideHint();
  void Clicked(FltkNode& control);

  // Opens the display the first time something needs it.
  void Open();

  // Atoms and the window manager (FltkWindows.cpp).
  Atom AtomNamed(const char* name);
  bool HasWindowManager();

  static FltkNode* Node(Handle h) { return reinterpret_cast<FltkNode*>(h); }
  static FltkForm* FormOf(Handle h) {
    FltkNode* node = Node(h);
    return node && node->kind == FltkNode::Kind::Form ? static_cast<FltkForm*>(node) : nullptr;
  }
  // The form whose window this is, or null for any other window.
  FltkForm* FormOfWindow(const Fl_Window* window) const;
  // The node of a widget of ours, or null.
  FltkNode* NodeOfWidget(const Fl_Widget* widget) const;

  struct Hints;   // FltkControls.cpp
  struct Timers;  // FltkTimers.cpp
  // Each deleted in the file that knows it.
  struct HintsDeleter {
    void operator()(Hints* hints) const;
  };
  struct TimersDeleter {
    void operator()(Timers* timers) const;
  };

 protected:
  Handle DoCreateControl(Handle form, const ControlDesc& desc, Listener* listener) override;
  void DoDestroy(Handle window) override;
  void DoShowForm(Handle form, ShowState state) override;
  void DoSetText(Handle window, const std::string& text) override;
  void DoSetVisible(Handle window, bool visible) override;
  void DoSetEnabled(Handle window, bool enabled) override;
  void DoSetShowState(Handle form, ShowState state) override;
  ShowState ReadShowState(Handle form) override;
  void DoSetFocus(Handle window) override;
  void DoActivate(Handle form) override;
  void RefuseActivation(Handle form) override;
  Rgb ReadPixel(Handle form, int x, int y) override;
  bool ArmTimer(Listener* listener, std::uint32_t milliseconds) override;
  void DoOpenBox(Handle owner, const std::string& text, const std::string& caption, BoxStyle style,
                 BoxClosed closed) override;
  PixelBatch* HeldPixels(Handle form) override {
    FltkForm* data = FormOf(form);
    return data ? &data->batch : nullptr;
  }
  void DrawHeldPixels(Handle form) noexcept override {
    if (FltkForm* data = FormOf(form)) Flush(*data);
  }
  void DrawAllHeldPixels() noexcept override;

 private:
  void ForgetWidgets(FltkForm& form);
  void NameProcess(Fl_Window& window);
  void ApplyShowState(FltkForm& form, ShowState state);

  std::string title_;
  std::vector<std::unique_ptr<FltkNode>> nodes_;  // every handle given out
  std::vector<FltkForm*> forms_;
  std::map<const Fl_Widget*, FltkNode*> byWidget_;
  FltkForm* active_ = nullptr;
  bool open_ = false;
  bool quitting_ = false;
  std::unique_ptr<Hints, HintsDeleter> hints_;
  std::unique_ptr<Timers, TimersDeleter> timers_;
  std::map<std::string, Atom> atoms_;
};

// Colours and fonts as FLTK takes them.
Fl_Color ToFlColor(Rgb rgb);
int ToFlFontSize(int height);  // from a font height as the layout stores it
// A text as a label shows it as it is.
std::string EscapeSymbols(const std::string& text);

// Catches the X errors of the calls made while it lives (a window gone
// meanwhile, a read outside the screen) instead of letting FLTK report them.
class XErrorTrap {
 public:
  XErrorTrap();
  ~XErrorTrap();
  bool Failed();  // waits for the server's answers so far

 private:
  int (*previous_)(Display*, XErrorEvent*);
};

}  // namespace ui
