// Modal message boxes and the system's alert sounds, for event handlers.
#pragma once

#include "Exceptions.h"
#include "platform/Platform.h"

// Shows a modal system message box owned by a window (0: the application)
// and waits until it closes; returns the button that closed it.
int MessageBox(ui::Handle owner, const String& text, const String& caption, unsigned type);

// Plays a system sound; type 0 is the default alert.
void MessageBeep(unsigned type);
