// WebPlatform: the platform in a web page, on WebAssembly.
// Implements: forms as windows the page draws (the frame of platform/Frame.h:
// title bar with icon, caption and close box) over a page that stands for
// the desktop, maximized over the whole page or the screen; entries and
// buttons as the page's own elements with their hints; Tab and Shift+Tab;
// modal boxes as the page's dialogs, which never wait: they report their
// close later; timers; a beep the page makes; a form's pixels in one RGBA
// buffer of its client area, put on the page when an event returns.
// The page leaving the foreground deactivates the active form, and its
// coming back activates it again.
// Differs: the density is 96 x the page's device pixel ratio, and the
// program's pixels are the screen's device pixels; the frame and title bar
// are the page's, in CSS pixels, as a system scales its own decorations. A
// new ratio (a zoom, another screen) is a new size, repainted; controls keep
// the density their form was made at. Boxes never wait: OpenBox returns
// with the box open, and its close comes later; RunEventLoop returns at
// once. Sounds are tones of the page's own. The page keeps what another
// window covered, so no repaint by the system ever comes.
// Missing: the launch request (a page has none); minimizing, restoring and
// moving a window by the user; a theme's colours.
// The backend's one internal header: the other web/ files share it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../platform/PixelBatch.h"
#include "../platform/PlatformBase.h"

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
  bool visible = true;
  Rect bounds;  // a control's place on its form
  virtual ~WebNode() = default;
};

struct WebForm : WebNode {
  ShowState state = ShowState::Normal;
  Size client;
  Rgb color = 0;  // what a repaint fills the client area with
  std::vector<Handle> controls;
  // The client area as the screen shows it, 0xAABBGGRR (bytes R, G, B, A).
  std::vector<std::uint32_t> pixels;
  // The pixels of one colour an event set, straight from the canvas; they
  // go into the buffer before anything else touches it.
  PixelBatch batch;
  // What changed in the buffer since the last put: small rectangles, each
  // put by itself (a few dots of an idle show cost a few pixels' put), or,
  // where that costs more, the one rectangle around them all. Past this many
  // the one around them is put: about where the put weight of WebPixels.cpp
  // chooses it for a 1280 x 1005 area anyway.
  // Fixed room and a count, not a vector: marking a pixel is two stores and
  // no call, so it inlines into the loop over a batch's pixels.
  static constexpr std::size_t kDirtyRects = 1280;
  std::array<Rect, kDirtyRects> dirty;
  std::size_t dirtyCount = 0;
  int controlsShowing = 0;  // dots are left out where a control shows
};

class WebPlatform final : public PlatformBase {
 public:
  WebPlatform();
  ~WebPlatform() override;

  void SetApplicationTitle(const std::string& title) override;
  void RunEventLoop() override;
  void Quit() override;
  ShowState LaunchShowState() override { return ShowState::Normal; }  // a page has no launch request
  // A CSS pixel is 1/96 inch by definition, and devicePixelRatio device
  // pixels (the screen's density and the page's zoom): the program's
  // windows are in device pixels, scaled by the library as on a desktop.
  int PixelsPerInch() override;

  Handle CreateForm(const FormDesc& desc, Listener* listener) override;
  void SetTabOrder(Handle form, const Handle* controls, std::size_t count) override;
  std::string GetText(Handle window) override;
  Size GetClientSize(Handle form) override;
  Handle GetFocus() override;
  Handle ActiveForm() override { return active_; }
  Rgb SystemColorValue(SystemColor color) override;
  void StopTimer(Listener* listener) override;
  void PlaySound(Sound sound) override;
  bool ReadPreciseCounter(std::uint64_t& value) override;
  std::uint32_t MillisecondsSinceBoot() override;

  // The one platform of the program, for the page's calls (WebEvents.cpp).
  static WebPlatform* Current();

  // What the page reports (WebEvents.cpp), each a fresh event of its own.
  void PageClicked(int id);
  void PageCloseAsked(int id);
  void PageResized(int id);
  void PagePressed(int id);  // a press on a form: it becomes active
  void PageLeft();           // another window of the desktop took the focus
  void PageBack();           // and the page has it again
  void PageTimer(int id);
  void PageBoxClosed(int id, int button);

  // Nodes and forms by handle; null for one that is unknown or gone.
  WebNode* Node(Handle window);
  WebForm* Form(Handle window);

 private:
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
  Rgb DoGetPixel(Handle form, int x, int y) override;
  bool DoStartTimer(Listener* listener, std::uint32_t milliseconds) override;
  void DoOpenBox(Handle owner, const std::string& text, const std::string& caption, BoxStyle style,
                 BoxClosed closed) override;
  PixelBatch* DoPixelBatchOf(Handle form) noexcept override;
  void DoDrawHeldPixels(Handle form) noexcept override;
  void DoDrawAllHeldPixels() noexcept override;

  // Pixels (WebPixels.cpp)
  void PutPixels(WebForm& form) noexcept;  // the batch into the buffer, and the changes on the page
  void ApplyBatch(WebForm& form) noexcept;  // the batch into the buffer, and the batch emptied
  void Repaint(WebForm& form);  // a new client size: all of it in the form's colour
  void ClearControlArea(WebForm& form, const WebNode& control);

  void TakeClientSize(WebForm& form);  // asks the page, and tells the form when it changed
  void Deactivate();
  void WindowGone(WebForm& form);

  std::vector<std::unique_ptr<WebNode>> nodes_;  // a handle is its index + 1
  Handle active_ = 0;
  Handle activeAfterBoxes_ = 0;  // the form to activate when the last box closes
  Handle activeBeforeLeft_ = 0;  // the form to activate when the page comes back
  std::map<int, BoxClosed> boxes_;  // the open boxes, and what runs when each closes
  int nextBox_ = 1;
  std::map<Listener*, int> timerOf_;
  std::map<int, Listener*> timers_;
  int nextTimer_ = 1;
  bool quit_ = false;
};

}  // namespace ui
