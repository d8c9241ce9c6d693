// Win32Platform: the platform on the Windows API (user32, gdi32, kernel32,
// comctl32), through the wide calls. Implements: a hidden application window
// that owns the error box and the timers; forms with the system's sizeable
// frame, filled with their colour on every repaint and clipping their
// children; edits and push buttons with the form's font and tooltip hints;
// Tab, Shift+Tab and Enter between the controls; an event's white pixels
// drawn together when it returns (Win32PixelMask.h).
#pragma once

#include <memory>

#include "../platform/Platform.h"

namespace ui {

class Win32Platform : public Platform {
 public:
  Win32Platform();
  ~Win32Platform() override;

  void SetApplicationTitle(const std::string& title) override;
  void RunMessageLoop() override;
  void Quit() override;
  Handle CreateForm(const FormDesc& desc, Listener* listener) override;
  Handle CreateControl(Handle form, const ControlDesc& desc, Listener* listener) override;
  void DestroyWindow(Handle window) override;
  void SetTabOrder(Handle form, const std::vector<Handle>& controls) override;
  void ShowForm(Handle form) override;
  std::string GetText(Handle window) override;
  void SetText(Handle window, const std::string& text) override;
  void SetVisible(Handle window, bool visible) override;
  void SetShowState(Handle form, ShowState state) override;
  ShowState GetShowState(Handle form) override;
  Size GetClientSize(Handle form) override;
  void SetPixel(Handle form, int x, int y, Color color) override;
  Color GetPixel(Handle form, int x, int y) override;
  bool StartTimer(Listener* listener, std::uint32_t milliseconds) override;
  void StopTimer(Listener* listener) override;
  int ShowMessageBox(Handle owner, const std::string& text, const std::string& caption,
                     unsigned flags) override;
  void Beep(unsigned type) override;
  bool QueryPerformanceCounter(std::uint64_t& value) override;
  std::uint32_t GetTickCount() override;

  // Puts the pixels drawn so far on the screen now. The message loop does it
  // after every event; the benchmark calls it to end a tick of its own.
  void FlushPixels();
  // The memory the forms' pixel masks take.
  std::size_t PixelScratchBytes() const;

  struct State;  // everything the backend keeps, in one place

 private:
  [[gnu::noinline]] void SetOtherPixel(Handle form, int x, int y, Color color);

  std::unique_ptr<State> state_;
};

}  // namespace ui
