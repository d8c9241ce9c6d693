// WebPlatform: the platform in a web page, on WebAssembly.
// Implements: forms as windows the page draws (4 px frame, 19 px title bar
// with icon, caption and close box) over a page that stands for the desktop,
// maximized over the whole page or the screen; entries and buttons as the
// page's own elements with their hints; Tab and Shift+Tab; modal boxes as the
// page's dialogs, which never wait: they report their close later; timers
// (10 ms at the shortest); a beep the page makes; an event's pixels held in
// one RGBA buffer of the client area and put on the page when it returns.
// Missing: minimizing, restoring and moving a window; a theme's colours.
// The backend's one internal header: the other web/ files share it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../platform/Platform.h"

namespace ui {

// What a Handle names: its id on the page. It outlives the page's element
// (alive is false once the window is gone), so a late call on a closed
// form's handle reaches nothing.
struct WebNode {
  enum class Kind { Form, Edit, Button } kind = Kind::Edit;
  Handle id = 0;
  Handle form = 0;  // the form it is on; a form's is itself
  Listener* listener = nullptr;
  bool alive = true;
  bool visible = true, enabled = true;
  Rect bounds;  // a control's place on its form
  virtual ~WebNode() = default;
};

struct WebForm : WebNode {
  ShowState state = ShowState::Normal;
  Size client;
  Rgb color = 0;  // what a repaint fills the client area with
  std::vector<Handle> controls;
  // The client area as the screen shows it, 0xAABBGGRR (bytes R, G, B, A);
  // what an event set since the last put lies in [dirty*).
  std::vector<std::uint32_t> pixels;
  int dirtyLeft = 0, dirtyTop = 0, dirtyRight = 0, dirtyBottom = 0;
  bool dirty = false;
  int controlsShowing = 0;  // dots are left out where a control shows
};

class WebPlatform final : public Platform {
 public:
  static constexpr int kFrame = 4;     // the outer frame, each side
  static constexpr int kCaption = 19;  // the title bar
  static constexpr std::uint32_t kShortestTimerMs = 10;

  WebPlatform();
  ~WebPlatform() override;

  void SetApplicationTitle(const std::string& title) override;
  void RunEventLoop() override;
  void Quit() override;
  ShowState LaunchShowState() override { return ShowState::Normal; }  // a page has no launch request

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
  Handle ActiveForm() override { return active_; }
  void Activate(Handle form) override;

  void SetPixel(Handle form, int x, int y, Rgb color) override;
  // The buffer takes every pixel at once: nothing is batched.
  PixelBatch* PixelBatchOf(Handle) override { return nullptr; }
  Rgb GetPixel(Handle form, int x, int y) override;
  Rgb SystemColorValue(SystemColor color) override;

  bool StartTimer(Listener* listener, std::uint32_t milliseconds) override;
  void StopTimer(Listener* listener) override;

  void OpenBox(Handle owner, const std::string& text, const std::string& caption, BoxStyle style,
               BoxClosed closed) override;
  void PlaySound(Sound sound) override;

  bool ReadPreciseCounter(std::uint64_t& value) override;
  std::uint32_t MillisecondsSinceBoot() override;

  // The one platform of the program, for the page's calls (WebEvents.cpp).
  static WebPlatform* Current();

  // What the page reports (WebEvents.cpp), each a fresh event of its own:
  // the library runs through Deliver, and the event's pixels are put after.
  void PageClicked(int id);
  void PageCloseAsked(int id);
  void PageResized(int id);
  void PagePressed(int id);  // a press on a form: it becomes active
  void PageTimer(int id);
  void PageBoxClosed(int id, int button);

  // Forms and nodes by handle; null for one that is unknown or gone.
  WebNode* Node(Handle window);
  WebForm* Form(Handle window);

 private:
  template <typename F>
  void Dispatch(F&& event) noexcept {
    Deliver(std::forward<F>(event));
    PutPixels();
  }
  void PutPixels() noexcept;      // every form's pixels set since the last put (WebPixels.cpp)
  void PutPixels(WebForm& form);  // one form's
  void Repaint(WebForm& form);    // a new client size: all of it in the form's colour
  void ClearControlArea(WebForm& form, const WebNode& control);
  void TakeClientSize(WebForm& form);  // asks the page, and tells the form when it changed
  void Deactivate();
  void WindowGone(WebForm& form);

  std::vector<std::unique_ptr<WebNode>> nodes_;  // a handle is its index + 1
  Handle active_ = 0;
  Handle activeAfterBoxes_ = 0;  // the form a box took the activation from
  std::map<int, BoxClosed> boxes_;  // the open boxes, and what runs when each closes
  int nextBox_ = 1;
  std::map<Listener*, int> timerOf_;
  std::map<int, Listener*> timers_;
  int nextTimer_ = 1;
  bool quit_ = false;
};

}  // namespace ui
