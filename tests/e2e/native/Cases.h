// What the end-to-end cases share: the program and display they run
// against, the checks several of them make, and the cases themselves, each a
// function the driver's tables name.
#pragma once

#include <string>
#include <vector>

#include "Desktop.h"
#include "Picture.h"
#include "Program.h"

namespace e2e {

extern std::string g_program, g_iconGrid;
extern Desktop* g_d;

// A spot on the screen far from the program's small window, where the mouse
// waits when it must not rest on a control.
constexpr int kAwayX = 1000, kAwayY = 800;

bool MoveAside(Desktop& d, Program& p, Window box);
bool Maximized(Desktop& d, Window w);
std::string Joined(const std::vector<std::string>& words);
bool ExitedWithZero(const Program& p);
std::string StatusText(const Program& p);
// On a screen of perInch pixels per inch, the window's place and client area
// and its controls are the stored ones scaled.
void ExpectSetupPicture(Desktop& d, Program& p, const Picture& pic, const std::vector<Rect>& covers,
                        const std::string& when, int perInch = 96);

// Which of the three entries changed their picture since it was made.
struct EntryWatch {
  Desktop& d;
  Program& p;
  Picture before;
  EntryWatch(Desktop& d_, Program& p_);
  std::string Changed();  // their names, comma-separated
};

// The window and its input: WindowCases.cpp.
void SetupState();
void Keyboard();
void Hints();
void HighDensity();
void HighDensityBoxesAndHints();
// The boxes: BoxCases.cpp.
void ConversionFailures();
void FailedStartWithTheBox();
void ManyDotsStayOffTheControls();
void HelpBox();
void LongTextBox();
// The show and the beep: ShowCases.cpp.
void ShowState();
void CountZero();
void Beep();
void BeepAfterAStall();
void ShowWithoutAWindowManager();
void CloseBeforeTicks();
// The program and its display: DisplayCases.cpp.
void StartFailures();
void AnyDepth();
void Titles();
void DisplayGoesAway();
// Pastes from other X clients: PasteCases.cpp.
void Paste();
void SlowPasteGoesOnWithTheProgram();

}  // namespace e2e
