// Modal message boxes and the desktop's alert sounds, for event handlers.
#pragma once

#include "BoxTypes.h"
#include "Exceptions.h"
#include "platform/Platform.h"

// Shows a modal message box owned by a window (0: the application) and
// waits until it closes; type is kBoxOk, kBoxIconError, ... ORed together;
// returns the button that closed it (kBoxResultOk, ...).
int MessageBox(ui::Handle owner, const String& text, const String& caption, unsigned type);

// Plays a sound of the desktop; type 0 is the default alert.
void MessageBeep(unsigned type);
