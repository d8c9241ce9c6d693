// End-to-end cases of the start command's entries: which texts the
// conversion takes, and the error box of a failed start.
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

namespace e2e {

namespace {

void EntryConversionThroughTheWindow() {
  // Texts the conversion rejects: one window takes them all, since a failed
  // start leaves it in its setup state.
  const wchar_t* rejected[] = {L"abc", L"100 ", L"2147483648", L"$100000000", L"--1", L"\t5", L"", L"$"};
  {
    Velmora v;
    for (const wchar_t* text : rejected) {
      v.Type(text, L"0", L"0");
      v.Click(v.Button1());
      Box b = ReadBox(v.WaitForBox(L"Velmora 1.0"));
      const std::string what = "entry " + Show(text);
      if (!CHECK(b.hwnd != nullptr, what + ": no error box")) continue;
      CHECK_EQ(b.text, L"'" + std::wstring(text) + L"' is not a valid integer value.", what);
      CloseBoxWithOk(b);
      ExpectSetupState(v);
    }
  }
  // Texts it accepts: each starts the show.
  const wchar_t* accepted[] = {L" 100", L"$64", L"0X64", L"-$10", L"2147483647", L"-1"};
  for (const wchar_t* text : accepted) {
    Velmora v;
    v.Type(text, L"0", text);
    v.Click(v.Button1());
    const std::string what = "entry " + Show(text);
    CHECK(v.WaitMaximized(), what + " starts the show");
    v.Sync();
    CHECK(FindTopLevel(v.Pid(), L"#32770", nullptr, 200) == nullptr, what + " shows no box");
  }
}

void FailedStartShowsTheErrorBox() {
  Velmora v;
  v.Type(L"abc", L"200", L"1000");
  v.Click(v.Button1());
  Box b = ReadBox(v.WaitForBox(L"Velmora 1.0"));
  if (!CHECK(b.hwnd != nullptr, "the error box opens")) return;
  CHECK_EQ(b.text, std::wstring(L"'abc' is not a valid integer value."), "box text");
  CHECK_EQ((int)b.buttons.size(), 1, "buttons");
  if (b.buttons.size() == 1) {
    CHECK_EQ(TextOf(b.buttons[0]), std::wstring(L"OK"), "button text");
    CHECK_EQ((int)GetDlgCtrlID(b.buttons[0]), IDOK, "button id");
  }
  CHECK(b.icon != nullptr, "the box shows an icon");
  if (b.icon) CHECK(RedPixelsOfIcon(b.icon) > 50, "the icon is the red stop sign");
  HWND owner = GetWindow(b.hwnd, GW_OWNER);
  CHECK(owner != v.main && owner && ClassOf(owner) == L"VelmoraApplication" && !IsWindowVisible(owner),
        "the box is owned by the application's hidden window, not the form");
  CHECK(!IsWindowEnabled(v.main), "the main window is disabled while the box is open");

  // The snowfall tick runs at its stored 100 ms while the box waits; the
  // pictures show the box at its place and the small window's black area
  // (left and right of its controls) taking the dots.
  const RECT client = ClientScreenRectOf(v.main), boxClient = ClientScreenRectOf(b.hwnd);
  std::vector<RECT> notSnow = v.ControlScreenRects();
  notSnow.push_back(ScreenRectOf(b.hwnd));
  const size_t before = CaptureClient(v.main).Count(0xFFFFFF);
  const Capture opened = Screenshot("error-box");
  Sleep(1000);
  const size_t after = CaptureClient(v.main).Count(0xFFFFFF);
  CHECK(after > before + 200, "dots keep falling while the box is open: " + Show((long long)before) + " then " + Show((long long)after));
  const Capture snowed = Screenshot("error-box-with-snow");
  size_t whiteInPicture[2] = {};
  for (const Capture* pic : {&opened, &snowed}) {
    const std::string what = pic == &opened ? "the error-box picture" : "the error-box-with-snow picture";
    const Tally face = FaceOfBoxIn(*pic, boxClient);
    CHECK(face.pixels > 0 && face.color * 10 > face.pixels * 6,
          what + " shows the box: " + PartOf(face.color, face.pixels) + " pixels of the face colour");
    const Tally area = TallyOf(*pic, client, notSnow);
    CHECK(area.pixels > 5000 && area.Other() == 0,
          what + " shows the black client area with white dots: " + PartOf(area.Other(), area.pixels) + " pixels neither");
    whiteInPicture[pic == &snowed] = area.white;
  }
  CHECK(whiteInPicture[1] > whiteInPicture[0] + 200, "dots fell between the two pictures: " +
        Show((long long)whiteInPicture[0]) + " then " + Show((long long)whiteInPicture[1]) + " white pixels");

  CloseBoxWithOk(b);
  CHECK(WaitFor([&] { return IsWindowEnabled(v.main) != FALSE; }, kWait), "the main window is enabled again");
  CHECK(WaitFor([&] { return GetForegroundWindow() == v.main; }, kWait), "the main window is active again");
  ExpectSetupState(v);
}


}  // namespace

std::vector<Case> ConversionAndErrorBoxCases() {
  return {
      {"entry conversion through the window", EntryConversionThroughTheWindow},
      {"failed start: the error box while the timers run", FailedStartShowsTheErrorBox},
  };
}

}  // namespace e2e
