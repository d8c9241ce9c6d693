// The FLTK backend's internal header: the data behind a handle, the
// platform class with every member the files define, and the helpers more
// than one file calls. Included by the backend's own files only (one a
// concern: Forms, Controls, Input, Focus, Pixels, Boxes, Sound, Timers with
// the clocks, Platform for the entry point, and X's own: Display, Paste,
// Hints, Density); the rest of the program sees the backend through the
// seam and FltkBenchHook.h.
//
// Implements: every call of the seam on FLTK 1.3 and X11 but the launch
// request; the density from Xft.dpi; any display depth.
// Differs: the window manager answers a show state late (the seam's grace
// covers it), and may activate a disabled form: the activation goes on to
// the open box. Without a window manager the backend maximizes a form itself.
// A box is a window of the backend's own with a nested loop inside OpenBox;
// its close is reported before OpenBox returns. Every sound is the X bell.
// The order in which changes reach the screen cannot be seen from outside
// (its conformance case skips).
// Missing: the launch request (X has none: a form starts in its stored state).
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Scrollbar.H>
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
struct ClientCopy;  // FltkPixelCopy.cpp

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
  // Where the outer frame goes when the window first shows (FltkForms.cpp).
  bool placed = false;
  int placeLeft = 0, placeTop = 0;
  // Drawing the batch: a GC of the window's depth, and a 1-bit band as stipple.
  GC gc = nullptr;
  Pixmap band = 0;
  GC bandGc = nullptr;
  int bandWidth = 0;
  // What the client area shows, for dense batches; made by the first one.
  ClientCopy* copy = nullptr;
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
  // A size the backend draws of its own (a box, a hint, a glyph), given for
  // 96 pixels per inch, at the screen's density as the library scales the forms.
  int AtDensity(int pixels);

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
  // Draws a form's held-back pixels now (FltkPixels.cpp).
  void Flush(FltkForm& form) noexcept;

  // What the display, the event loop and the X server give (FltkDisplay.cpp,
  // FltkXUtil.cpp). Open opens the display the first time something needs it.
  void Open();
  // Runs the INCR transfers of pastes itself, before FLTK sees them (FltkPaste.cpp).
  void GuardPastes();
  Atom AtomNamed(const char* name);
  bool HasWindowManager();
  // Whether xid is the window of a form that shows (FltkDisplay.cpp).
  bool ShowsFormIn(unsigned long xid) const;

  // Runs the handlers of the timers that came due while input waited, each
  // once (FltkTimers.cpp).
  void RunDueTimers();

  // The forms' events and lookups (FltkForms.cpp).
  void FormResized(FltkForm& form, int width, int height);
  void UserClosed(FltkForm& form);
  static FltkNode* Node(Handle h) { return reinterpret_cast<FltkNode*>(h); }
  static FltkForm* FormOf(Handle h) {
    FltkNode* node = Node(h);
    return node && node->kind == FltkNode::Kind::Form ? static_cast<FltkForm*>(node) : nullptr;
  }
  // The form whose window this is, or null for any other window.
  FltkForm* FormOfWindow(const Fl_Window* window) const;
  // The node of a widget of ours, or null.
  FltkNode* NodeOfWidget(const Fl_Widget* widget) const;

  // What the window manager decides (FltkFocus.cpp).
  void FormFocused(FltkForm& form);
  // A disabled form that the window manager focuses hands the focus to the
  // open box, as a disabled window does on Windows: it is never activated.
  void DisabledFormFocused();
  void ActivateWindow(Fl_Window* window);
  void FormUnfocused(FltkForm& form);
  void FormShown(FltkForm& form);
  // Writes what desktops and tools read of a shown window of ours: the
  // process that owns it and its title in every title property.
  void DescribeWindow(Fl_Window& window);
  void PlaceFrame(FltkForm& form);  // the outer frame at the stored place (FltkForms.cpp)

  // Keys (FltkInput.cpp). FormKey: true when a key the focused control left
  // alone ends at the form. ButtonKey: what a focused button does with a key.
  bool FormKey(FltkForm& form, int event);
  enum class KeyUse { Pass, Refuse, Press };
  static KeyUse ButtonKey(const Fl_Widget& button, int event);
  bool Tab(FltkForm& form, bool back);

  // The hints (FltkHints.cpp) and the controls' presses (FltkControls.cpp).
  void PointerEvent(FltkNode& control, int event);
  void HideHint();
  void Clicked(FltkNode& control);

  struct Hints;   // FltkHints.cpp
  struct Timers;  // FltkTimers.cpp
  // Each deleted in the file that knows it.
  struct HintsDeleter {
    void operator()(Hints* hints) const;
  };
  struct TimersDeleter {
    void operator()(Timers* timers) const;
  };

 protected:
  // PlatformBase's hooks, each in the file of its concern.
  Handle DoCreateControl(Handle form, const ControlDesc& desc, Listener* listener) override;
  void DoDestroy(Handle window) override;
  void DoShowForm(Handle form, ShowState state) override;
  void DoSetText(Handle window, const std::string& text) override;
  void DoSetVisible(Handle window, bool visible) override;
  void DoSetEnabled(Handle window, bool enabled) override;
  void DoSetShowState(Handle form, ShowState state) override;
  ShowState DoGetShowState(Handle form) override;
  void DoSetFocus(Handle window) override;
  void DoActivate(Handle form) override;
  void DoRefuseActivation(Handle form) override;
  Rgb DoGetPixel(Handle form, int x, int y) override;
  bool DoStartTimer(Listener* listener, std::uint32_t milliseconds) override;
  void DoOpenBox(Handle owner, const std::string& text, const std::string& caption, BoxStyle style,
                 BoxClosed closed) override;
  PixelBatch* DoPixelBatchOf(Handle form) noexcept override {
    FltkForm* data = FormOf(form);
    return data ? &data->batch : nullptr;
  }
  void DoDrawHeldPixels(Handle form) noexcept override {
    if (FltkForm* data = FormOf(form)) Flush(*data);
  }
  void DoDrawAllHeldPixels() noexcept override;

 private:
  void ForgetWidgets(FltkForm& form);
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

// Colours and fonts as FLTK takes them (FltkConvert.cpp).
Fl_Color ToFlColor(Rgb rgb);
int ToFlFontSize(int height);  // from a font height as the layout stores it
// A text as a label shows it as it is.
std::string EscapeSymbols(const std::string& text);

// A box's text (FltkBoxText.cpp): its first lines, up to most, every line
// break as one, a tab as the spaces to the next stop of eight, and wrapped at
// spaces to at most width pixels in the current font; and a widget that
// draws them as they are, from the line its scrollbar (when it has one) is at.
std::vector<std::string> BoxLines(const std::string& text, int width, std::size_t most);
class BoxTextWidget : public Fl_Widget {
 public:
  BoxTextWidget(int x, int y, int w, int h, std::vector<std::string> lines, int size);
  void draw() override;
  // A scrollbar beside the text, for a text taller than the widget.
  void Scrolled(Fl_Scrollbar* bar);
  // Moves the first line shown by lines (or to the first or last page); true when it moved.
  bool ScrollBy(long lines);
  bool ScrollTo(long line);
  long Page() const;  // the lines that show at once
  long Count() const { return static_cast<long>(lines_.size()); }

 private:
  std::vector<std::string> lines_;
  int size_;
  long top_ = 0;
  Fl_Scrollbar* bar_ = nullptr;
};

// The form's copy of its client area (FltkPixelCopy.cpp): a dense batch set
// in it and put from it, false when no copy can be had here; the few pixels
// of a listed batch set in it too; the part of the window that the system
// repainted in the form's colour (region, or all of it for none) repainted in
// it; the copy gone with the window or its size; and its bytes.
bool DrawThroughCopy(FltkForm& form, Window window, const PixelBatch& batch, unsigned long pixel);
void CopyListedPixels(FltkForm& form, const PixelBatch& batch, unsigned long pixel);
void CopyRepainted(FltkForm& form, Region region);
void ReleaseCopy(FltkForm& form);
std::size_t CopyBytes(const FltkForm& form);

// Catches the X errors of the calls made while it lives (FltkXUtil.cpp) (a window gone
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
