// Scaling a stored layout to the screen: places, sizes and font heights are
// stored in pixels of a 96 pixels-per-inch screen, and a form built on a
// screen of another density takes them multiplied by its pixels per inch and
// divided by 96, so that it keeps its size in inches.
#pragma once

#include "platform/Platform.h"

// The density the layouts were stored at.
constexpr int kStoredPixelsPerInch = 96;

// value * pixelsPerInch / 96, to the nearest whole pixel; a half goes away
// from zero, so that a negative font height scales as its size does
// (-11 at 144 is -17, as 11 is 17). Exact in 64 bits, and held within int.
// A density below 1 is taken as the stored one: nothing is scaled.
int ScaleToScreen(int value, int pixelsPerInch);

// A control's place and size on its form: each of the four scaled alone, as
// the stored numbers are.
ui::Rect ScaleToScreen(const ui::Rect& stored, int pixelsPerInch);

// A form's outer frame: its place and its client area scale; the frame and
// caption round the client area keep their size (platform/Frame.h), so that
// the client area is the stored one scaled.
ui::Rect ScaleFormToScreen(const ui::Rect& storedOuter, int pixelsPerInch);
