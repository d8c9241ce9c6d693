// The numbers a program passes for a message box's type and a beep's sound,
// and what each means: the library's public calls take them, and translate
// them once into the platform's box styles and sounds.
#pragma once

#include "Exceptions.h"
#include "platform/Platform.h"

// Buttons, in the low four bits of a box's type
constexpr unsigned kBoxOk = 0x0;
constexpr unsigned kBoxOkCancel = 0x1;
constexpr unsigned kBoxYesNoCancel = 0x3;
constexpr unsigned kBoxYesNo = 0x4;
// The icon, in the next four bits
constexpr unsigned kBoxIconError = 0x10;
constexpr unsigned kBoxIconQuestion = 0x20;
constexpr unsigned kBoxIconWarning = 0x30;
constexpr unsigned kBoxIconInformation = 0x40;

// The buttons that closed a box
constexpr int kBoxResultOk = 1;
constexpr int kBoxResultCancel = 2;
constexpr int kBoxResultYes = 6;
constexpr int kBoxResultNo = 7;

// A type this library cannot show raises Exception.
ui::BoxStyle BoxStyleOf(unsigned type);
int BoxResultCode(ui::BoxResult result);

// Sound types: 0 is the desktop's default alert; the icon numbers above name
// the sounds of those boxes. Any other number plays the default alert.
ui::Sound SoundOf(unsigned type);
