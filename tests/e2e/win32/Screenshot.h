// Screenshots of the X display, as a person sees it, saved in the
// screenshot folder under a name that says what they show, and read back so
// that a case can check that the picture shows what its name says.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "Capture.h"

namespace e2e {

// Takes a picture of the whole display into SHOTS/NAME.ppm (run.sh turns it
// into NAME.png) and returns it once the file is complete, waiting at most
// 15 s; an empty picture (width 0) when none came. Picture coordinates are
// screen coordinates: the program's desktop sits at the display's origin.
Capture Screenshot(const char* name);

// The pixels of a picture within a rectangle of the screen, leaving out
// the rectangles in except (the shared TallyOf, for Windows' rectangles and colours).
Tally TallyOf(const Capture& picture, const RECT& area, const std::vector<RECT>& except = {},
              COLORREF color = CLR_INVALID);
// A Windows rectangle as the shared one.
Rect RectOf(const RECT& r);

// "part of whole", for the checks' messages.
std::string PartOf(size_t part, size_t whole);

RECT ScreenRectOf(HWND w);        // the whole window
RECT ClientScreenRectOf(HWND w);  // its client area

}  // namespace e2e
