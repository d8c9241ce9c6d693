// HeadlessPlatform: the platform in memory, for tests on any machine.
// Implements: windows and controls with their state, a pixel buffer per form,
// timers on a virtual clock that the test advances, message boxes and beeps
// recorded with their arguments, and clocks the test sets. It models the
// system's frame (a 4-pixel border and a 19-pixel caption), so a form's client
// area is smaller than its outer size, empty when minimized, and the work area
// when maximized. A handle it does not know raises std::logic_error.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../platform/Platform.h"

namespace ui {

class HeadlessPlatform : public Platform {
 public:
  static constexpr int kFrame = 4;
  static constexpr int kCaption = 19;
  static constexpr Size kWorkArea = {1024, 738};

  struct Window {
    bool isForm = false;
    Handle parent = 0;
    ControlKind kind = ControlKind::Edit;
    std::string text, hint, icon;
    bool showHint = false, wordWrap = false;
    int left = 0, top = 0, width = 0, height = 0;
    bool visible = false, enabled = true, alive = true;
    ShowState state = ShowState::Normal;
    Color color = 0;
    FontDesc font;
    Size client;
    std::vector<Color> pixels;  // client area, row by row
    std::vector<Handle> tabOrder;
    bool activated = false;
    Listener* listener = nullptr;
  };
  struct MessageBoxCall {
    Handle owner;
    std::string text, caption;
    unsigned flags;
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
  struct BeepCall {
    unsigned type;
    std::uint64_t time;
  };

  // What the user and the system do
  void Click(Handle button);  // ignored, as on screen, when hidden or disabled
  void TypeText(Handle edit, const std::string& text);
  void Close(Handle form);
  void Repaint(Handle form);  // the system repaints the whole client area
  void Advance(std::uint64_t milliseconds);  // runs every timer tick due meanwhile

  // Set by the test
  std::function<int(const MessageBoxCall&)> onMessageBox;  // runs while the box is open
  void SetPerformanceCounter(std::optional<std::uint64_t> value) { counter_ = value; }
  void SetTickCount(std::uint32_t value) { tickCount_ = value; }
  void SetTimerLimit(int count) { timerLimit_ = count; }

  // Read by the test
  const Window& Info(Handle window) const;
  std::uint64_t Now() const { return now_; }
  Handle Focus() const { return focus_; }
  bool QuitRequested() const { return quit_; }
  const std::string& ApplicationTitle() const { return title_; }
  const std::vector<MessageBoxCall>& MessageBoxes() const { return boxes_; }
  const std::vector<BeepCall>& Beeps() const { return beeps_; }
  std::optional<std::uint32_t> TimerPeriod(const Listener* timer) const;
  int Ticks(const Listener* timer) const;
  const std::vector<Change>& Changes() const { return changes_; }
  void ClearChanges() { changes_.clear(); }
  std::size_t CountPixels(Handle form, Color color) const;
  struct PixelWrite {
    int x, y;
    Color color;
    bool operator==(const PixelWrite&) const = default;
  };
  const std::vector<PixelWrite>& PixelWrites() const { return pixelWrites_; }
  void ClearPixelWrites() { pixelWrites_.clear(); }

  // Platform
  void SetApplicationTitle(const std::string& title) override { title_ = title; }
  void RunMessageLoop() override {}
  void Quit() override { quit_ = true; }
  Handle CreateForm(const FormDesc& desc, Listener* listener) override;
  Handle CreateControl(Handle form, const ControlDesc& desc, Listener* listener) override;
  void DestroyWindow(Handle window) override;
  void SetTabOrder(Handle form, const std::vector<Handle>& controls) override;
  void ShowForm(Handle form) override;
  std::string GetText(Handle window) override { return Get(window).text; }
  void SetText(Handle window, const std::string& text) override { Get(window).text = text; }
  void SetVisible(Handle window, bool visible) override;
  void SetShowState(Handle form, ShowState state) override;
  ShowState GetShowState(Handle form) override { return Get(form).state; }
  Size GetClientSize(Handle form) override { return Get(form).client; }
  void SetPixel(Handle form, int x, int y, Color color) override;
  Color GetPixel(Handle form, int x, int y) override;
  bool StartTimer(Listener* listener, std::uint32_t milliseconds) override;
  void StopTimer(Listener* listener) override;
  int ShowMessageBox(Handle owner, const std::string& text, const std::string& caption,
                     unsigned flags) override;
  void Beep(unsigned type) override { beeps_.push_back({type, now_}); }
  bool QueryPerformanceCounter(std::uint64_t& value) override;
  std::uint32_t GetTickCount() override { return tickCount_; }

 private:
  struct Timer {
    std::uint32_t period;
    std::uint64_t due;
    std::uint64_t order;  // ticks due at the same moment come in arming order
  };

  Window& Get(Handle window);
  const Window& Get(Handle window) const;
  void Resize(Window& form);
  void Destroy(Handle window);

  std::vector<Window> windows_;  // a handle is its index + 1
  std::map<const Listener*, Timer> timers_;
  std::vector<MessageBoxCall> boxes_;
  std::vector<BeepCall> beeps_;
  std::vector<Change> changes_;
  std::vector<PixelWrite> pixelWrites_;  // every SetPixel asked for, clipped or not
  std::map<const Listener*, int> ticks_;
  std::string title_;
  std::uint64_t now_ = 0, armings_ = 0;
  std::optional<std::uint64_t> counter_;
  std::uint32_t tickCount_ = 0;
  int timerLimit_ = -1;
  Handle focus_ = 0;
  bool quit_ = false;
};

}  // namespace ui
