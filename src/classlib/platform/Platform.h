// The seam between the class library and the system it runs on. The library
// calls nothing but this interface; each backend (win32/, headless/) implements
// it once. Handles are opaque: only the backend knows what stands behind them.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace ui {

using Handle = std::uintptr_t;  // a window or control; 0 is none
using Color = std::uint32_t;    // 0x00BBGGRR

enum class ControlKind { Edit, Button, HelpButton };
enum class ShowState { Normal, Minimized, Maximized };

struct Size {
  int width = 0;
  int height = 0;
};

struct FontDesc {
  std::string name;
  int height = 0;  // negative: character height in pixels, as the system takes it
  int charset = 0;
  Color color = 0;
};

struct FormDesc {
  std::string caption;
  int left = 0, top = 0, width = 0, height = 0;  // outer size
  Color color = 0;
  FontDesc font;
  std::string icon;  // name of an icon resource; empty for none
};

struct ControlDesc {
  ControlKind kind = ControlKind::Edit;
  int left = 0, top = 0, width = 0, height = 0;
  std::string text;
  std::string hint;
  bool showHint = false;
  bool wordWrap = false;
};

// What the system tells a window, control or timer. The library implements it;
// the backend calls it on the GUI thread, one event at a time.
class Listener {
 public:
  virtual void Clicked() {}
  virtual void TimerFired() {}
  virtual void Closed() {}  // the user closed a form; its window is gone
  virtual void Resized(Size client) { (void)client; }  // a form's client area has a new size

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
  virtual void RunMessageLoop() = 0;  // until Quit; returns at once where nothing waits for events
  virtual void Quit() = 0;

  // Windows and controls
  virtual Handle CreateForm(const FormDesc& desc, Listener* listener) = 0;
  virtual Handle CreateControl(Handle form, const ControlDesc& desc, Listener* listener) = 0;
  virtual void DestroyWindow(Handle window) = 0;
  // The controls in the order that Tab walks; the first takes the focus when
  // the form is first activated.
  virtual void SetTabOrder(Handle form, const std::vector<Handle>& controls) = 0;
  virtual void ShowForm(Handle form) = 0;  // first show; honours how the program was launched
  virtual std::string GetText(Handle window) = 0;
  virtual void SetText(Handle window, const std::string& text) = 0;
  virtual void SetVisible(Handle window, bool visible) = 0;
  virtual void SetShowState(Handle form, ShowState state) = 0;
  virtual ShowState GetShowState(Handle form) = 0;
  virtual Size GetClientSize(Handle form) = 0;

  // Drawing straight on a form's client area, outside of painting
  virtual void SetPixel(Handle form, int x, int y, Color color) = 0;
  virtual Color GetPixel(Handle form, int x, int y) = 0;

  // Timers: ticks arrive as listener->TimerFired() from the message loop.
  // StartTimer replaces any timer of the same listener; false when the system has none left.
  virtual bool StartTimer(Listener* listener, std::uint32_t milliseconds) = 0;
  virtual void StopTimer(Listener* listener) = 0;

  // Modal boxes. owner 0 means the application itself: the box is owned by
  // the application, and every other window of the program is disabled while it is open.
  virtual int ShowMessageBox(Handle owner, const std::string& text, const std::string& caption,
                             unsigned flags) = 0;
  virtual void Beep(unsigned type) = 0;

  // Clocks for seeding the random generator
  virtual bool QueryPerformanceCounter(std::uint64_t& value) = 0;
  virtual std::uint32_t GetTickCount() = 0;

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

}  // namespace ui
