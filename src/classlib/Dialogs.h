// Modal message boxes and the desktop's alert sounds, for event handlers.
#pragma once

#include "BoxTypes.h"
#include "Exceptions.h"
#include "platform/Platform.h"

// Shows a modal message box owned by a window (0: the application); type is
// kBoxOk, kBoxIconError, ... ORed together. On a desktop it waits until the
// box closes and returns the button that closed it (kBoxResultOk, ...).
// Where the system cannot wait inside a handler (a web page), it returns at
// once with 0: the code after it runs while the box is still open, and which
// button closes it is not known then.
int MessageBox(ui::Handle owner, const String& text, const String& caption, unsigned type);

// Plays a sound of the desktop; type 0 is the default alert.
void MessageBeep(unsigned type);
