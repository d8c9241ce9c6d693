// The native end-to-end driver: starts the real program per case, drives it
// with real input through XTest and checks it only from outside, through X:
// properties, geometry, pixels, OCR of its texts, bell notifications, and
// its exit status. On a display without a window manager, or of a depth
// other than 24 bits, it runs the one case made for that. Usage: velmora_native_e2e PROGRAM SHOTS ICON_GRID [FILTER]
#include <cstdio>
#include <stdexcept>
#include <string>

#include "Cases.h"
#include "Harness.h"
#include "Screen.h"

using namespace e2e;

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: velmora_native_e2e PROGRAM SCREENSHOT_DIR ICON_GRID [CASE_FILTER]\n");
    return 2;
  }
  g_program = argv[1];
  SetShotFolder(argv[2]);
  SetOcrFolder(std::string(argv[2]) + "/ocr");
  g_iconGrid = argv[3];
  const std::string filter = argc > 4 ? argv[4] : "";
  try {
    Desktop d;
    g_d = &d;
    const std::vector<Case> bare = {
        {"show without a window manager: the window fills the screen", ShowWithoutAWindowManager},
    };
    const int bits = DefaultDepth(d.dpy(), DefaultScreen(d.dpy()));
    static const std::string depthName = "depth of " + std::to_string(bits) +
                                         " bits: the window's visual, its captions, an entry and the error box read by OCR";
    const Case depth = {depthName.c_str(), AnyDepth};
    const std::vector<Case> cases = {
        {"setup state: title, client area, controls, black, icon, first focus", SetupState},
        {"keyboard: Tab and Shift+Tab walk the controls, Enter and Space press, Escape stays", Keyboard},
        {"hints: each control's text, shown after 500 ms, hidden after 2500 ms", Hints},
        {"high density: Xft.dpi 144 and 192 give a client area, controls and text 1.5x and 2x the stored ones, readable", HighDensity},
        {"high density boxes and hints: at Xft.dpi 192 the error box, the help box, the hint and the help glyph are twice their size", HighDensityBoxesAndHints},
        {"conversion failures: the error box for each bad text, close with a box open", ConversionFailures},
        {"failed start: the box, no input, timers tick under it, controls untouched", FailedStartWithTheBox},
        {"many dots a tick: the black area fills, the controls stay untouched", ManyDotsStayOffTheControls},
        {"show: maximized, snow builds up, black and white, exposure clears, restored keeps the controls hidden, close ends with 0", ShowState},
        {"show with a count of 0 or none draws nothing", CountZero},
        {"input before ticks: at 1 ms and 1,000,000 or 4,000,000 dots a close ends the program within one tick's time", CloseBeforeTicks},
        {"help box: caption, four lines, one OK, no icon, close ends with 0", HelpBox},
        {"start-up failures: no display, a display nobody serves, no fonts: said in the program's words, exit code 1", StartFailures},
        depth,
        {"display gone: the X server ends, its windows destroyed before it ends, weston ends: \"lost the connection\" and exit 1", DisplayGoesAway},
        {"titles: the window's and the boxes' captions in every title property, typed as they are", Titles},
        {"paste: a text from another client lands whole or not at all, the program goes on", Paste},
        {"slow paste: while an INCR transfer's pieces come 500 ms apart, typing, the show, its beeps and a close go on", SlowPasteGoesOnWithTheProgram},
        {"long entry text: the error box wraps 5,001 characters into lines that fit the screen", LongTextBox},
        {"beep: bell notifications at the period (10 ms at least), none at 0, 500 ms after a failed start", Beep},
        {"beep after a stall: stopped for 2 s, the program beeps once for the periods it missed, never twice back to back", BeepAfterAStall},
    };
    // The display tells which table runs: most cases need a window manager
    // and the usual depth of 24 bits; at another depth the one case made for it.
    const bool usualDepth = bits == 24;
    const std::vector<Case>& table = !usualDepth ? std::vector<Case>{depth} : d.HasWindowManager() ? cases : bare;
    return RunCases(table, filter) ? 1 : 0;
  } catch (const std::exception& e) {
    printf("FAIL the driver could not run: %s\n", e.what());
    return 1;
  }
}

