// FltkPlatform: the platform on FLTK 1.3 and X11, for the Linux desktop.
// Implements: forms as plain FLTK windows (no backing store) with the window
// manager's frame, maximized through _NET_WM_STATE; edits and buttons with
// their hints; Tab, Shift+Tab, Enter and Space; modal boxes of our own with
// their icons; timers; the X bell; an event's pixels drawn together when it
// returns, leaving out the controls that show. The backend's one internal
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

#include "../platform/Platform.h"
#include "../platform/PixelBatch.h"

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
  // The show state asked for last, and when: the window manager answers a
  // moment later, and until it does the form is in the state it was asked for.
  ShowState wanted = ShowState::Normal;
  std::chrono::steady_clock::time_point askedAt;
  // With no window manager the backend maximizes by itself.
  bool selfMaximized = false;
  int normalX = 0, normalY = 0, normalW = 0, normalH = 0;
  // Drawing the batch: a GC of the window's depth, and a 1-bit band as stipple.
  GC gc = nullptr;
  Pixmap band = 0;
  GC bandGc = nullptr;
  int bandWidth = 0;
};

class FltkPlatform final : public Platform {
 public:
  FltkPlatform();
  ~FltkPlatform() override;

  void SetApplicationTitle(const std::string& title) override;
  void RunEventLoop() override;
  void Quit() override;
  ShowState LaunchShowState() override { return ShowState::Normal; }  // X has no launch request

  Handle CreateForm(const FormDesc& desc, Listener* listener) override;
  Handle CreateControl(Handle form, const ControlDesc& desc, Listener* listener) override;
  void Destroy(Handle window) override;
  void SetTabOrder(Handle form, const Handle* controls, std::size_t count) override;
  void ShowForm(Handle form, ShowState state) override;
  std::string GetText(Handle window) override;
  void SetText(Handle window, const std::string& text) override;
  void SetVisible(Handle window, bool visible) override;
  void SetEnabled(Handle window, bool enabled) override;
  void SetShowState(Handle form, ShowState state) override;
  ShowState GetShowState(Handle form) override;
  Size GetClientSize(Handle form) override;

  Handle GetFocus() override;
  void SetFocus(Handle window) override;
  Handle ActiveForm() override;
  void Activate(Handle form) override;

  // A run of one colour reaches the form's batch straight from the canvas;
  // this is the way of a pixel of another colour.
  void SetPixel(Handle form, int x, int y, Rgb color) override {
    auto* node = reinterpret_cast<FltkNode*>(form);
    if (!node || node->kind != FltkNode::Kind::Form) return;
    auto* data = static_cast<FltkForm*>(node);
    if (!data->batch.HasColor(color)) return SetOtherPixel(*data, x, y, color);
    data->batch.Set(x, y);
  }
  PixelBatch* PixelBatchOf(Handle form) override {
    auto* node = reinterpret_cast<FltkNode*>(form);
    return node && node->kind == FltkNode::Kind::Form ? &static_cast<FltkForm*>(node)->batch
                                                      : nullptr;
  }
  Rgb GetPixel(Handle form, int x, int y) override;
  Rgb SystemColorValue(SystemColor color) override;

  bool StartTimer(Listener* listener, std::uint32_t milliseconds) override;
  void StopTimer(Listener* listener) override;

  void OpenBox(Handle owner, const std::string& text, const std::string& caption, BoxStyle style,
               BoxClosed closed) override;
  void PlaySound(Sound sound) override;

  bool ReadPreciseCounter(std::uint64_t& value) override;
  std::uint32_t MillisecondsSinceBoot() override;

  // Runs a call into the library so that nothing escapes it into FLTK, then
  // puts on the screen what it drew. Every FLTK callback goes through it.
  template <typename F>
  void Dispatch(F&& event) noexcept {
    Deliver(std::forward<F>(event));
    FlushPixels();
  }
  // Draws every form's held-back pixels now.
  void FlushPixels() noexcept;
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

 private:
  [[gnu::noinline]] void SetOtherPixel(FltkForm& form, int x, int y, Rgb color);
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
