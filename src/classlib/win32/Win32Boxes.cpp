// Modal message boxes, mapped to the system's box flags and results (the
// sounds: Win32Sound.cpp). A box runs the system's own nested
// loop and reports its close before the call returns.
#include "Win32Platform.h"

namespace ui {

namespace {

UINT FlagsOf(BoxStyle style) {
  static const UINT kButtons[] = {MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL};
  static const UINT kIcons[] = {0, MB_ICONERROR, MB_ICONQUESTION, MB_ICONWARNING,
                                MB_ICONINFORMATION};
  return kButtons[static_cast<int>(style.buttons)] | kIcons[static_cast<int>(style.icon)];
}

BoxResult ResultOf(int id) {
  switch (id) {
    case IDCANCEL: return BoxResult::Cancel;
    case IDYES: return BoxResult::Yes;
    case IDNO: return BoxResult::No;
    default: return BoxResult::Ok;
  }
}

}  // namespace

void Win32Platform::DoOpenBox(Handle owner, const std::string& text, const std::string& caption,
                            BoxStyle style, BoxClosed closed) {
  state_->Init();
  const std::wstring wtext = Widen(text), wcaption = Widen(caption);
  // The application's own box belongs to its hidden window; no mouse
  // capture survives it.
  HWND ownerWindow = owner ? Wnd(owner) : state_->application.hwnd;
  if (!owner) ::ReleaseCapture();
  const BoxResult result =
      ResultOf(::MessageBoxW(ownerWindow, wtext.c_str(), wcaption.c_str(), FlagsOf(style)));
  closed(result);
}

}  // namespace ui
