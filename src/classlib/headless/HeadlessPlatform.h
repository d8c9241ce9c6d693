// HeadlessPlatform: the platform in memory, for tests on any machine.
// Implements: windows and controls with their state, a pixel buffer per form
// and a batch of held-back pixels drawn into it when an event returns, timers
// on a virtual clock that the test advances, message boxes and sounds
// recorded with their arguments, clocks and the screen's density that the
// test sets, and activation, focus and keys as a desktop handles them. It
// draws the frame every backend shares (platform/Frame.h), so a form's client
// area is smaller than its outer size, empty when minimized, and the work
// area when maximized; a new size repaints the whole client area. A handle it
// does not know raises std::logic_error.
// Differs: time moves only when the test advances it, and the clocks for the
// seed read what the test set. Boxes close before OpenBox returns, answered
// by the test, or wait until the test closes them. The window manager answers
// a show state at once unless the test makes it lag. It logs what reaches
// the screen, in order.
// Missing: a screen, a real window manager, a paste.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../platform/Frame.h"
#include "../platform/PlatformBase.h"

namespace ui {

class HeadlessPlatform : public PlatformBase {
 public:
  static constexpr Size kWorkArea = {1024, 738};

  struct Window {
    bool isForm = false;
    Handle parent = 0;
    ControlKind kind = ControlKind::Edit;
    std::string text, hint;
    Icon icon = Icon::None;
    bool wordWrap = false;
    Rect bounds;  // the outer frame of a form, a control's place on its form
    bool visible = false, enabled = true, alive = true;
    ShowState state = ShowState::Normal;
    ColorDesc color;
    FontDesc font;
    Size client;
    std::vector<Rgb> pixels;  // client area, row by row
    std::vector<Handle> tabOrder;
    Listener* listener = nullptr;
  };
  struct MessageBoxCall {
    Handle owner;
    std::string text, caption;
    BoxStyle style;
    std::uint64_t time;
    std::vector<Handle> disabledWhileOpen;  // forms that could not take input meanwhile
  };
  // What the program changed, in order: shown and hidden windows, window
  // states, timers armed and stopped.
  struct Change {
    enum What { Show, Hide, State, TimerStart, TimerStop } what;
    Handle window = 0;
    const Listener* timer = nullptr;
    std::uint32_t value = 0;  // the period, or the ShowState
    bool operator==(const Change&) const = default;
  };
  struct SoundCall {
    Sound sound;
    std::uint64_t time;
  };
  // Keys as the user types them into whatever has the focus.
  enum class Key { Enter, Space, Character, Tab, ShiftTab };

  // What the user and the system do
  // A press of a control as the system delivers it (a posted click among
  // them): it reaches the control's listener also when the control is hidden
  // or disabled, which the library must ignore; only a disabled form (a box
  // open over it) takes none.
  void Click(Handle control);
  // The user presses the mouse at a point of a form's client area: the form
  // is activated, and the control there, if one shows, takes the focus when
  // it is enabled and the press (as Click) when it is a button.
  void PressAt(Handle form, int x, int y);
  void TypeText(Handle edit, const std::string& text);
  void Close(Handle form);
  // Another program takes the activation away, and the user comes back.
  void SwitchAway();
  void SwitchBack(Handle form) { SystemActivate(form); }
  // A key goes to the focused control: an entry takes a character at its
  // end, a button is pressed by Enter or Space; Tab and Shift+Tab walk the
  // form's tab order, passing over what is hidden or disabled, as the system does.
  void PressKey(Key key, char character = 0);
  // A notice that a window was clicked, as another program could send it:
  // it reaches the listener of any window of ours (the form and entries
  // too), and nothing else.
  void ClickNotice(Handle window);
  void Repaint(Handle form);  // the system repaints the whole client area
  // The control of the form that shows at a point of its client area, or 0.
  Handle ControlAt(Handle form, int x, int y) const;
  void Advance(std::uint64_t milliseconds);  // runs every timer tick due meanwhile
  // The program's thread busy that long: the clock moves on and nothing runs.
  // A timer that comes due meanwhile ticks once at the next Advance.
  void Stall(std::uint64_t milliseconds) { now_ += milliseconds; }

  // Set by the test
  // Runs while a box is open and gives the button that closes it; a box
  // closes before OpenBox returns, as on a desktop, unless boxes wait.
  std::function<BoxResult(const MessageBoxCall&)> onMessageBox;
  // Boxes stay open after OpenBox returns, as where the system cannot wait
  // inside a handler, until the test closes them with CloseBox.
  void SetBoxesWait(bool wait) { boxesWait_ = wait; }
  // Closes the box opened last of those still open; false when none is.
  bool CloseBox(BoxResult result);
  std::size_t OpenBoxes() const { return open_.size(); }
  void SetPreciseCounter(std::optional<std::uint64_t> value) { counter_ = value; }
  void SetMillisecondsSinceBoot(std::uint32_t value) { tickCount_ = value; }
  void SetTimerLimit(int count) { timerLimit_ = count; }
  void SetLaunchShowState(ShowState state) { launch_ = state; }
  void SetPixelsPerInch(int value) { pixelsPerInch_ = value; }  // 96 until set
  void FailFormCreation(bool fail) { failForms_ = fail; }  // as when the system has no window left
  void SetThemeColor(SystemColor color, Rgb value) { theme_[color] = value; }
  // Forms made from now on hold no pixels back: each is drawn as it is set.
  void HoldPixelsBack(bool hold) { holdPixels_ = hold; }
  // The window manager answers a new show state only when the test says so.
  void SetShowStateLag(bool lag) { showStateLag_ = lag; }
  void CatchUp();  // answers every show state asked for meanwhile

  // Read by the test
  const Window& Info(Handle window) const;
  std::uint64_t Now() const { return now_; }
  Handle Focus() const { return focus_; }
  bool QuitRequested() const { return quit_; }
  const std::string& ApplicationTitle() const { return title_; }
  const std::vector<MessageBoxCall>& MessageBoxes() const { return boxes_; }
  const std::vector<SoundCall>& Sounds() const { return sounds_; }
  std::optional<std::uint32_t> TimerPeriod(const Listener* timer) const;
  int Ticks(const Listener* timer) const;
  const std::vector<Change>& Changes() const { return changes_; }
  void ClearChanges() { changes_.clear(); }
  std::size_t CountPixels(Handle form, Rgb color) const;
  struct PixelWrite {
    int x, y;
    Rgb color;
    bool operator==(const PixelWrite&) const = default;
  };
  // Every pixel put on a form, in the order drawn: a held-back batch when it
  // is drawn, one that is not held back as it is set (outside the client area too).
  const std::vector<PixelWrite>& PixelWrites() const { return pixelWrites_; }
  void ClearPixelWrites() { pixelWrites_.clear(); }
  // What reached the screen, in order: pixels drawn on a form, and every
  // other change of what it shows.
  struct Shown {
    enum What { Pixels, Show, Hide, Text, Enable, Disable, State, Box } what;
    Handle window = 0;
    bool operator==(const Shown&) const = default;
  };
  const std::vector<Shown>& ScreenLog() const { return screenLog_; }
  void ClearScreenLog() { screenLog_.clear(); }

  // Platform
  void SetApplicationTitle(const std::string& title) override { title_ = title; }
  void RunEventLoop() override {}
  void Quit() override { quit_ = true; }
  ShowState LaunchShowState() override { return launch_; }
  int PixelsPerInch() override { return pixelsPerInch_; }
  Handle CreateForm(const FormDesc& desc, Listener* listener) override;
  void SetTabOrder(Handle form, const Handle* controls, std::size_t count) override;
  std::string GetText(Handle window) override { return Get(window).text; }
  Size GetClientSize(Handle form) override { return Get(form).client; }
  Handle GetFocus() override { return focus_; }
  Handle ActiveForm() override { return active_; }
  Rgb SystemColorValue(SystemColor color) override;
  void StopTimer(Listener* listener) override;
  void PlaySound(Sound sound) override;
  bool ReadPreciseCounter(std::uint64_t& value) override;
  std::uint32_t MillisecondsSinceBoot() override { return tickCount_; }

 protected:
  Handle DoCreateControl(Handle form, const ControlDesc& desc, Listener* listener) override;
  void DoDestroy(Handle window) override;
  void DoShowForm(Handle form, ShowState state) override;
  void DoSetText(Handle window, const std::string& text) override;
  void DoSetVisible(Handle window, bool visible) override;
  void DoSetEnabled(Handle window, bool enabled) override;
  void DoSetShowState(Handle form, ShowState state) override;
  ShowState DoGetShowState(Handle form) override { return Get(form).state; }
  void DoSetFocus(Handle window) override;
  void DoActivate(Handle form) override;
  Rgb DoGetPixel(Handle form, int x, int y) override;
  bool DoStartTimer(Listener* listener, std::uint32_t milliseconds) override;
  void DoOpenBox(Handle owner, const std::string& text, const std::string& caption, BoxStyle style,
                 BoxClosed closed) override;
  PixelBatch* DoPixelBatchOf(Handle form) noexcept override;
  void DoDrawHeldPixels(Handle form) noexcept override;
  void DoDrawAllHeldPixels() noexcept override;
  void DoSetPixel(Handle form, int x, int y, Rgb color) noexcept override;

 private:
  struct OpenedBox {
    Handle disabledOwner;  // 0 when the box disabled no form of its own
    BoxClosed closed;
  };
  struct Timer {
    std::uint32_t period;
    std::uint64_t due;
    std::uint64_t order;  // ticks due at the same moment come in arming order
  };

  Window& Get(Handle window);
  const Window& Get(Handle window) const;
  Window& NewWindow(const std::string& text, Rect bounds, Listener* listener);
  void Resize(Handle form);
  void SystemActivate(Handle form);  // as the user or the system activates it
  void MakeActive(Handle form);
  void Deactivate();
  void Draw(Handle form, int x, int y, Rgb color);  // one pixel on the screen, clipped
  void Tab(bool back);
  void Finish(OpenedBox box, BoxResult result);
  Rgb ColorValue(const ColorDesc& color);

  std::vector<Window> windows_;  // a handle is its index + 1
  std::map<const Listener*, Timer> timers_;
  std::vector<MessageBoxCall> boxes_;
  std::vector<OpenedBox> open_;  // boxes that wait, the last opened last
  std::set<Handle> boxOver_;     // forms a box of their own keeps waiting
  bool boxesWait_ = false;
  std::vector<SoundCall> sounds_;
  std::vector<Change> changes_;
  std::vector<PixelWrite> pixelWrites_;
  std::vector<Shown> screenLog_;
  std::map<Handle, std::unique_ptr<PixelBatch>> batches_;  // stable: the canvas keeps a reference
  bool holdPixels_ = true;
  bool showStateLag_ = false;
  std::map<Handle, ShowState> lagging_;  // asked for, not answered yet
  std::map<const Listener*, int> ticks_;
  std::string title_;
  std::uint64_t now_ = 0, armings_ = 0;
  std::optional<std::uint64_t> counter_;
  std::uint32_t tickCount_ = 0;
  int timerLimit_ = -1;
  Handle focus_ = 0, active_ = 0;
  ShowState launch_ = ShowState::Normal;
  int pixelsPerInch_ = 96;
  bool failForms_ = false;
  std::map<SystemColor, Rgb> theme_;
  bool quit_ = false;
};

}  // namespace ui
