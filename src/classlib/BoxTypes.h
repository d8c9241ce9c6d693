// The numbers a program passes for a message box's type and a beep's sound,
// and what each means: the library's public calls take them, and translate
// them once into the platform's box styles and sounds.
#pragma once

#include "Exceptions.h"
#include "platform/Platform.h"

// The buttons, in the low four bits of a box's type; the icon, in the next four
enum : unsigned {
  kBoxOk = 0x0, kBoxOkCancel = 0x1, kBoxYesNoCancel = 0x3, kBoxYesNo = 0x4,
  kBoxIconError = 0x10, kBoxIconQuestion = 0x20, kBoxIconWarning = 0x30, kBoxIconInformation = 0x40
};

// The buttons that closed a box
enum : int { kBoxResultOk = 1, kBoxResultCancel = 2, kBoxResultYes = 6, kBoxResultNo = 7 };

// A type this library cannot show raises Exception.
ui::BoxStyle BoxStyleOf(unsigned type);
int BoxResultCode(ui::BoxResult result);

// Sound types: 0 is the desktop's default alert; the icon numbers above name
// the sounds of those boxes. Any other number plays the default alert.
ui::Sound SoundOf(unsigned type);
