// Message boxes and alert sounds, through the application's platform.
#include "Dialogs.h"

#include "Application.h"

int MessageBox(ui::Handle owner, const String& text, const String& caption, unsigned type) {
  return BoxResultCode(Application->RunBox(owner, text, caption, BoxStyleOf(type)));
}

void MessageBeep(unsigned type) { Application->Platform().PlaySound(SoundOf(type)); }
