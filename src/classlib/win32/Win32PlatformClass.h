// Win32Platform: the platform on the Windows API (user32, gdi32, kernel32,
// comctl32), through the wide calls. Implements: a hidden application window
// that owns the application's boxes and receives the timers; forms with the
// system's sizeable frame, repainted whole in their colour and clipping their
// children; edits and push buttons with the form's font and tooltip hints;
// Tab, Shift+Tab and Enter between the controls; an event's pixels drawn
// together when it returns. The rules every backend keeps are PlatformBase's;
// this implements its hooks. Its files, one concern each, share Win32Platform.h,
// which says what it does differently and what it lacks.
#pragma once

#include <memory>

#include "../platform/PlatformBase.h"

namespace ui {

class Win32Platform final : public PlatformBase {
 public:
  Win32Platform();
  ~Win32Platform() override;

  void SetApplicationTitle(const std::string& title) override;
  void RunEventLoop() override;
  void Quit() override;
  ShowState LaunchShowState() override;
  int PixelsPerInch() override;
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

  // The memory the forms' pixel batches take.
  std::size_t PixelScratchBytes() const;

  struct State;  // everything the backend keeps, in one place (Win32Platform.h)

 protected:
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

 private:
  std::unique_ptr<State> state_;
};

}  // namespace ui
