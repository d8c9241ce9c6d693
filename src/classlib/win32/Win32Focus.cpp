// The keyboard focus and the active window, as the system keeps them.
#include "Win32Platform.h"

namespace ui {

Handle Win32Platform::GetFocus() { return ToHandle(state_->Find(::GetFocus())); }

void Win32Platform::DoSetFocus(Handle window) { ::SetFocus(Wnd(window)); }

Handle Win32Platform::ActiveForm() {
  WindowData* data = state_->Find(::GetActiveWindow());
  return data && data->kind == WindowData::Kind::Form ? ToHandle(data) : 0;
}

void Win32Platform::DoActivate(Handle form) {
  if (HWND hwnd = Wnd(form)) ::SetActiveWindow(hwnd);
}

}  // namespace ui
