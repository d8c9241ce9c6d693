// The desktop's sounds, mapped to the system's alert types.
#include "Win32Platform.h"

namespace ui {

void Win32Platform::PlaySound(Sound sound) {
  static const UINT kTypes[] = {MB_OK, MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION,
                                MB_ICONASTERISK};
  ::MessageBeep(kTypes[static_cast<int>(sound)]);
}

}  // namespace ui
