// Message boxes of the program under test, read from outside: text,
// buttons, icon.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "Screenshot.h"

namespace e2e {

struct Box {
  HWND hwnd = nullptr;
  std::wstring text;
  std::vector<HWND> buttons;  // visible ones
  HWND icon = nullptr;        // the icon control, when one shows
};

Box ReadBox(HWND hwnd);  // an empty Box for a null hwnd
// Red pixels in the box's icon on the screen: the stop sign of an error box is red.
size_t RedPixelsOfIcon(HWND icon);
// The client area of a box (in screen coordinates) in a picture, counted
// against the face colour that a box's background has.
Tally FaceOfBoxIn(const Capture& picture, const RECT& boxClient);
// Presses the box's one button and waits (bounded) for the box to go.
void CloseBoxWithOk(const Box& b);

}  // namespace e2e
