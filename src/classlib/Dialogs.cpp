// Message boxes and alert sounds, through the platform.
#include "Dialogs.h"

#include "Application.h"

int MessageBox(ui::Handle owner, const String& text, const String& caption, unsigned type) {
  return Application->Platform().ShowMessageBox(owner, text, caption, type);
}

void MessageBeep(unsigned type) { Application->Platform().Beep(type); }
