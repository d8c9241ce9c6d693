// Win32Platform: the platform on the Windows API (user32, gdi32, kernel32,
// comctl32), through the wide calls. Implements: a hidden application window
// that owns the application's boxes and receives the timers; forms with the
// system's sizeable frame, repainted whole in their colour and clipping their
// children; edits and push buttons with the form's font and tooltip hints;
// Tab, Shift+Tab and Enter between the controls; an event's pixels drawn
// together when it returns. Its files, one concern each, share Win32Internal.h.
#pragma once

#include <memory>

#include "../platform/Platform.h"

namespace ui {

class Win32Platform final : public Platform {
 public:
  Win32Platform();
  ~Win32Platform() override;

  void SetApplicationTitle(const std::string& title) override;
  void RunEventLoop() override;
  void Quit() override;
  ShowState LaunchShowState() override;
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
  void SetPixel(Handle form, int x, int y, Rgb color) override;
  PixelBatch* PixelBatchOf(Handle form) override;
  Rgb GetPixel(Handle form, int x, int y) override;
  Rgb SystemColorValue(SystemColor color) override;
  bool StartTimer(Listener* listener, std::uint32_t milliseconds) override;
  void StopTimer(Listener* listener) override;
  void OpenBox(Handle owner, const std::string& text, const std::string& caption, BoxStyle style,
               BoxClosed closed) override;
  void PlaySound(Sound sound) override;
  bool ReadPreciseCounter(std::uint64_t& value) override;
  std::uint32_t MillisecondsSinceBoot() override;

  // Puts the pixels held back so far on the screen now. The backend does it
  // after every event; the benchmark calls it to end a tick of its own.
  void FlushPixels();
  // The memory the forms' pixel batches take.
  std::size_t PixelScratchBytes() const;

  struct State;  // everything the backend keeps, in one place (Win32Internal.h)

 private:
  std::unique_ptr<State> state_;
};

}  // namespace ui
