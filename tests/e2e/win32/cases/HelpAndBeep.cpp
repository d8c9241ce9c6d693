// End-to-end cases of the help box and of the beep, which the relay trace
// of MessageBeep makes observable.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Box.h"
#include "Capture.h"
#include "Cases.h"
#include "Harness.h"
#include "Program.h"
#include "Screenshot.h"
#include "Trace.h"

namespace e2e {

namespace {

// Checks the box through its window handles first, then through a picture of the screen, and last
// that closing it gives the form back unchanged.
void HelpBox() {
  Velmora v;
  v.Click(v.BitBtn1());
  const wchar_t* caption = L"Информация об авторе и его снежинках";
  Box b = ReadBox(v.WaitForBox(caption));
  if (!CHECK(b.hwnd != nullptr, "the help box opens")) return;
  CHECK_EQ(b.text, std::wstring(L"        Сейчас Вы увидите снежинки.\n\r"
                                L"        Эта программа написана командой Velmora.\n\r"
                                L"       Пишите мне на мыло velmora@example.org.\n\r"
                                L"               Удачи."), "help text");
  CHECK_EQ(GetWindow(b.hwnd, GW_OWNER), v.main, "owner");
  CHECK(b.icon == nullptr, "no icon");
  CHECK_EQ((int)b.buttons.size(), 1, "buttons");
  if (b.buttons.size() == 1) CHECK_EQ(TextOf(b.buttons[0]), std::wstring(L"OK"), "button text");
  CHECK(!IsWindowEnabled(v.main), "the main window waits while the box is open");
  const RECT client = ClientScreenRectOf(v.main), boxClient = ClientScreenRectOf(b.hwnd);
  // The form's controls and the box's whole frame are left out, so that what remains of the client
  // area should be plain black.
  std::vector<RECT> notForm = v.ControlScreenRects();
  notForm.push_back(ScreenRectOf(b.hwnd));
  const Capture pic = Screenshot("help-box");
  const Tally face = FaceOfBoxIn(pic, boxClient);
  // More than 60% of the box's client area must have the face colour, which leaves room for the
  // text and the button; of 1000 pixels, 601 pass and 600 do not.
  CHECK(face.pixels > 0 && face.color * 10 > face.pixels * 6,
        "the help-box picture shows the box: " + PartOf(face.color, face.pixels) + " pixels of the face colour");
  // Before a start no dots fall, so every pixel counted must be black; the minimum of 5000 keeps
  // an empty tally, where 0 equals 0, from passing.
  const Tally area = TallyOf(pic, client, notForm);
  CHECK(area.pixels > 5000 && area.black == area.pixels,
        "the help-box picture shows the small window's black client area: " + PartOf(area.black, area.pixels));
  CloseBoxWithOk(b);
  // Polled, since the program enables its window in its own time after the box is told to close.
  CHECK(WaitFor([&] { return IsWindowEnabled(v.main) != FALSE; }, kWait), "enabled again");
  ExpectSetupState(v);
}

// Runs the program once per row for a fixed time, then judges the number of beeps, their spacing
// and their argument from the trace.
void BeepsAtTheirPeriod() {
  if (!CHECK(!g_paths.trace.empty(), "the harness gives a trace file")) return;
  struct BeepCase {
    const wchar_t* edit1;
    const wchar_t* edit3;
    bool startFails;
    double period;  // 0: no beep at all
  };
  const BeepCase kCases[] = {
      {L"0", L"300", false, 300},    // the show's own period
      {L"0", L"0", false, 0},        // period 0: silent
      {L"abc", L"300", true, 500},   // a start that failed: the stored 500 ms
  };
  for (const BeepCase& c : kCases) {
    const std::string what = "beep period " + Show(c.edit3) + (c.startFails ? " after a failed start" : "");
    // Kept outside the block, because the trace is read by process number after v is gone.
    DWORD pid = 0;
    {
      // ReadBeeps needs all three: relay for the call lines, pid to tell processes apart,
      // timestamp for the times.
      Velmora v(SW_SHOWDEFAULT, L"+timestamp,+pid,+relay");
      pid = v.Pid();
      v.Type(c.edit1, L"0", c.edit3);
      v.Click(v.Button1());
      // The error box stays open during the sleep below, so these beeps are counted while it waits
      // for an answer.
      if (c.startFails)
        CHECK(v.WaitForBox(L"Velmora 1.0") != nullptr, what + ": the error box opens");
      else
        CHECK(v.WaitMaximized(), what + ": the show starts");
      Sleep(2200);
    }
    const BeepLog log = ReadBeeps(pid);
    if (c.period == 0) {
      CHECK_EQ((int)log.times.size(), 0, what + ": beeps");
      continue;
    }
    // Rounded down, with one beep of tolerance either way: a period of 300 gives 7, so 6 to 8
    // pass; 500 gives 4, so 3 to 5 pass.
    const int expected = (int)(2200 / c.period);
    CHECK(log.times.size() >= (size_t)expected - 1 && log.times.size() <= (size_t)expected + 1,
          what + ": " + Show((long long)log.times.size()) + " beeps, about " + Show(expected) + " expected");
    // The median keeps a single late beep from failing the case; for 300 ms it must lie between
    // 240 and 375, for 500 ms between 400 and 625.
    const double gap = MedianGap(log.times);
    CHECK(gap > c.period * 0.8 && gap < c.period * 1.25, what + ": median gap " + Show((long long)gap) + " ms");
    for (const std::string& a : log.args) CHECK_EQ(a, std::string("00000000"), what + ": sound type");
  }
}


}  // namespace

std::vector<Case> HelpAndBeepCases() {
  return {
      {"help box: caption, text, owner, no icon, one OK", HelpBox},
      {"beep: the default alert at its period, none at 0, 500 ms after a failed start", BeepsAtTheirPeriod},
  };
}

}  // namespace e2e
