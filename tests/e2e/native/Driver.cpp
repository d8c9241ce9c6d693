// The native end-to-end driver: starts the real program per case, drives it
// with real input through XTest and checks it only from outside, through X:
// properties, geometry, pixels, OCR of its texts, bell notifications, and
// its exit status. On a display without a window manager it runs the one case
// made for that. Usage: velmora_native_e2e PROGRAM SHOTS ICON_GRID [FILTER]
#include <cstdio>
#include <stdexcept>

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
    const std::vector<Case> cases = {
        {"setup state: title, client area, controls, black, icon, first focus", SetupState},
        {"keyboard: Tab and Shift+Tab walk the controls, Enter and Space press, Escape stays", Keyboard},
        {"hints: each control's text, shown after 500 ms, hidden after 2500 ms", Hints},
        {"high density: Xft.dpi 144 and 192 give a client area, controls and text 1.5x and 2x the stored ones, readable", HighDensity},
        {"conversion failures: the error box for each bad text, close with a box open", ConversionFailures},
        {"failed start: the box, no input, timers tick under it, controls untouched", FailedStartWithTheBox},
        {"many dots a tick: the black area fills, the controls stay untouched", ManyDotsStayOffTheControls},
        {"show: maximized, snow builds up, black and white, exposure clears, restored keeps the controls hidden, close ends with 0", ShowState},
        {"show with a count of 0 or none draws nothing", CountZero},
        {"help box: caption, four lines, one OK, no icon, close ends with 0", HelpBox},
        {"beep: bell notifications at the period (10 ms at least), none at 0, 500 ms after a failed start", Beep},
    };
    // The display tells which table runs: most cases need a window manager.
    return RunCases(d.HasWindowManager() ? cases : bare, filter) ? 1 : 0;
  } catch (const std::exception& e) {
    printf("FAIL the driver could not run: %s\n", e.what());
    return 1;
  }
}

