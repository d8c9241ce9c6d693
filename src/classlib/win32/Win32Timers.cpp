// Timers on the hidden application window, and the clocks that seed the
// random generator.
#include "Win32Platform.h"

namespace ui {

bool Win32Platform::DoStartTimer(Listener* listener, std::uint32_t milliseconds) {
  state_->Init();
  const UINT_PTR id = state_->nextTimerId++;
  if (!::SetTimer(state_->application.hwnd, id, milliseconds, nullptr)) return false;
  state_->timers[id] = listener;
  state_->timerIds[listener] = id;
  return true;
}

void Win32Platform::StopTimer(Listener* listener) {
  auto it = state_->timerIds.find(listener);
  if (it == state_->timerIds.end()) return;
  ::KillTimer(state_->application.hwnd, it->second);
  state_->timers.erase(it->second);
  state_->timerIds.erase(it);
}

void Win32Platform::State::OnTimer(UINT_PTR id) {
  auto it = timers.find(id);
  if (it == timers.end()) return;  // stopped meanwhile, or not one of ours
  Listener* listener = it->second;
  Dispatch([listener] { listener->TimerFired(); });
}

bool Win32Platform::ReadPreciseCounter(std::uint64_t& value) {
  LARGE_INTEGER counter;
  if (!::QueryPerformanceCounter(&counter)) return false;
  value = static_cast<std::uint64_t>(counter.QuadPart);
  return true;
}

std::uint32_t Win32Platform::MillisecondsSinceBoot() { return ::GetTickCount(); }

}  // namespace ui
