// PlatformBase: what every backend shares, kept once. Its public overrides
// keep the seam's rules (held-back pixels shown before any other change, the
// timers' floor and replacement, a box's completion, activation of disabled
// forms, the show state while the system catches up) and call the protected
// hooks each backend implements with its system's calls.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "PixelBatch.h"
#include "Platform.h"

namespace ui {

class PlatformBase : public Platform {
 public:
  // The shortest period a timer ticks at; a shorter one ticks at it.
  static constexpr std::uint32_t kTimerFloorMs = 10;
  // How long the system may take to answer a show state it was asked for.
  static constexpr std::chrono::milliseconds kShowStateGrace{1000};

  // Calls that change what the screen shows: the held-back pixels go out first.
  Handle CreateControl(Handle form, const ControlDesc& desc, Listener* listener) final;
  void Destroy(Handle window) final;
  void ShowForm(Handle form, ShowState state) final;
  void SetText(Handle window, const std::string& text) final;
  void SetVisible(Handle window, bool visible) final;
  void SetEnabled(Handle window, bool enabled) final;
  void SetShowState(Handle form, ShowState state) final;
  ShowState GetShowState(Handle form) final;
  void SetFocus(Handle window) final;
  void Activate(Handle form) final;
  void SetPixel(Handle form, int x, int y, Rgb color) noexcept final;
  PixelBatch* PixelBatchOf(Handle form) final { return DoPixelBatchOf(form); }
  Rgb GetPixel(Handle form, int x, int y) final;
  bool StartTimer(Listener* listener, std::uint32_t milliseconds) final;
  void OpenBox(Handle owner, const std::string& text, const std::string& caption, BoxStyle style,
               BoxClosed closed) final;

  // The rest of the seam, which no rule here wraps: each backend writes these
  // as Platform.h says, under their own names. Repeated so that this header
  // is the whole of what a backend writes, these and the Do hooks below.
  void SetApplicationTitle(const std::string& title) override = 0;
  void RunEventLoop() override = 0;
  void Quit() override = 0;
  ShowState LaunchShowState() override = 0;
  int PixelsPerInch() override = 0;
  Handle CreateForm(const FormDesc& desc, Listener* listener) override = 0;
  void SetTabOrder(Handle form, const Handle* controls, std::size_t count) override = 0;
  std::string GetText(Handle window) override = 0;
  Size GetClientSize(Handle form) override = 0;
  Handle GetFocus() override = 0;
  Handle ActiveForm() override = 0;
  Rgb SystemColorValue(SystemColor color) override = 0;
  void StopTimer(Listener* listener) override = 0;
  void PlaySound(Sound sound) override = 0;
  bool ReadPreciseCounter(std::uint64_t& value) override = 0;
  std::uint32_t MillisecondsSinceBoot() override = 0;

  // Puts every form's held-back pixels on the screen now, in the order they
  // were set. The backend does it after every event; a benchmark calls it to
  // end a tick of its own.
  void FlushPixels() noexcept;

  // Runs a call from the system into the library: nothing escapes it, and
  // what it drew is on the screen when it returns. Every event goes through it.
  template <typename F>
  void Dispatch(F&& event) noexcept {
    Deliver(std::forward<F>(event));
    FlushPixels();
  }

 protected:
  // Asked when the system makes a form the active window (the user clicked
  // it, the window manager focused it), before the form hears of it: a
  // disabled form is never activated, DoRefuseActivation runs instead and the
  // answer is false.
  bool AcceptActivation(Handle form);
  bool IsDisabled(Handle window) const { return disabled_.count(window) != 0; }

  // The hooks: Do and the call of this class that keeps the rule around it;
  // each does what that call says, with the system's calls.
  virtual Handle DoCreateControl(Handle form, const ControlDesc& desc, Listener* listener) = 0;
  virtual void DoDestroy(Handle window) = 0;
  virtual void DoShowForm(Handle form, ShowState state) = 0;
  virtual void DoSetText(Handle window, const std::string& text) = 0;
  virtual void DoSetVisible(Handle window, bool visible) = 0;
  virtual void DoSetEnabled(Handle window, bool enabled) = 0;
  virtual void DoSetShowState(Handle form, ShowState state) = 0;
  // The state the system gives the form now, which may lag behind the one asked for.
  virtual ShowState DoGetShowState(Handle form) = 0;
  virtual void DoSetFocus(Handle window) = 0;
  virtual void DoActivate(Handle form) = 0;  // a form whose window is gone: nothing
  // A disabled form was made active by the system: hand the activation on
  // (to the open box, say). Nothing, where the system never does it.
  virtual void DoRefuseActivation(Handle form) { (void)form; }
  virtual Rgb DoGetPixel(Handle form, int x, int y) = 0;
  // Arms the listener's timer at a period of at least the floor; the old one is stopped.
  virtual bool DoStartTimer(Listener* listener, std::uint32_t milliseconds) = 0;
  // Shows the box; closed is to be called once, when it closes (it dispatches itself).
  virtual void DoOpenBox(Handle owner, const std::string& text, const std::string& caption,
                         BoxStyle style, BoxClosed closed) = 0;
  // The form's held-back pixels, or null where each pixel is drawn at once.
  virtual PixelBatch* DoPixelBatchOf(Handle form) noexcept = 0;
  // Draws a form's held-back pixels and clears the batch (also of a form
  // whose window is gone: then only the clearing).
  virtual void DoDrawHeldPixels(Handle form) noexcept = 0;
  // Every form's, each as DoDrawHeldPixels does.
  virtual void DoDrawAllHeldPixels() noexcept = 0;
  // A pixel of a form that holds none back; dropped where it cannot be drawn.
  virtual void DoSetPixel(Handle form, int x, int y, Rgb color) noexcept {
    (void)form, (void)x, (void)y, (void)color;
  }

 private:
  struct AskedState {
    ShowState state;
    std::uint32_t at;  // MillisecondsSinceBoot when it was asked
  };
  void Asked(Handle form, ShowState state);

  std::set<Handle> disabled_;
  std::map<Handle, AskedState> asked_;
};

}  // namespace ui
