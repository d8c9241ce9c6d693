// Message boxes and alert sounds, through the application's platform.
#include "Dialogs.h"

#include <memory>

#include "Application.h"

int MessageBox(ui::Handle owner, const String& text, const String& caption, unsigned type) {
  // Shared with the box's completion, which may run after this returns.
  auto result = std::make_shared<int>(0);
  Application->OpenBox(owner, text, caption, BoxStyleOf(type),
                       [result](ui::BoxResult closedBy) { *result = BoxResultCode(closedBy); });
  return *result;
}

void MessageBeep(unsigned type) { Application->Platform().PlaySound(SoundOf(type)); }
