// End-to-end cases of the show: the window maximized with its controls
// hidden, the snow building up, repaints clearing it, many dots clipped.
#include <windows.h>

#include <algorithm>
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

void ShowStartsAndSnowBuildsUp() {
  Velmora v;
  v.Type(L"50", L"200", L"1000");
  v.Click(v.Button1());
  const DWORD started = GetTickCount();
  if (!CHECK(v.WaitMaximized(), "maximized")) return;
  v.Sync();
  for (size_t i = 0; i < v.controls.size(); ++i)
    CHECK(!IsWindowVisible(v.controls[i]), std::string(kControls[i].name) + " is hidden");
  RECT work, wr;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(v.main, &wr);
  CHECK(wr.left <= work.left && wr.top <= work.top && wr.right >= work.right && wr.bottom >= work.bottom,
        "the window covers the work area");

  Sleep(300);
  const Capture first = CaptureClient(v.main);
  Sleep(1000);
  const Capture second = CaptureClient(v.main);
  const size_t a = first.Count(0xFFFFFF), b = second.Count(0xFFFFFF);
  CHECK(a > 0, "dots after 300 ms");
  CHECK(b > a + 1000, "dots build up: " + Show((long long)a) + " then " + Show((long long)b));
  CHECK_EQ((long long)(second.pixels.size() - second.Count(0) - b), 0LL, "pixels neither black nor white");

  // The pictures: the maximized window's client area black with white dots,
  // at least as many as the driver saw, and more after five seconds.
  const RECT client = ClientScreenRectOf(v.main);
  const LONG clientPixels = (client.right - client.left) * (client.bottom - client.top);
  const Capture shown = Screenshot("show");
  Sleep(std::max(0L, 5000L - (LONG)(GetTickCount() - started)));
  const Capture later = Screenshot("show-after-5s");
  size_t whiteInPicture[2] = {};
  for (const Capture* pic : {&shown, &later}) {
    const std::string what = pic == &shown ? "the show picture" : "the show-after-5s picture";
    const Tally t = TallyOf(*pic, client);
    CHECK(clientPixels > 500000 && (LONG)t.pixels == clientPixels && t.Other() == 0 && t.white >= b,
          what + " shows the maximized client area (" + Show((long long)t.pixels) + " pixels) black with " +
              Show((long long)t.white) + " white dots, " + Show((long long)t.Other()) + " pixels neither");
    whiteInPicture[pic == &later] = t.white;
  }
  CHECK(whiteInPicture[1] > whiteInPicture[0] + 5000, "the snow built up between the pictures: " +
        Show((long long)whiteInPicture[0]) + " then " + Show((long long)whiteInPicture[1]) + " white pixels");

  // A minimize and restore repaints the whole client area black.
  PostMessageW(v.main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  CHECK(WaitFor([&] { return IsIconic(v.main) != FALSE; }, kWait), "minimized");
  PostMessageW(v.main, WM_SYSCOMMAND, SC_RESTORE, 0);
  CHECK(WaitFor([&] { return !IsIconic(v.main) && IsZoomed(v.main); }, kWait), "restored, maximized");
  v.Sync();
  const size_t restored = CaptureClient(v.main).Count(0xFFFFFF);
  CHECK(restored < b / 3, "the restore cleared the dots: " + Show((long long)restored) + " after " + Show((long long)b));
  Sleep(500);
  CHECK(CaptureClient(v.main).Count(0xFFFFFF) > restored, "new dots fall after the restore");

  // Closing during the show ends the program at once, with exit code 0.
  const DWORD start = GetTickCount();
  PostMessageW(v.main, WM_CLOSE, 0, 0);
  CHECK(WaitForSingleObject(v.Process(), 3000) == WAIT_OBJECT_0, "the program ends on close");
  DWORD code = 99;
  GetExitCodeProcess(v.Process(), &code);
  CHECK_EQ((long long)code, 0LL, "exit code");
  CHECK(GetTickCount() - start < 2000, "closing took " + Show((long long)(GetTickCount() - start)) + " ms");
}


void ZeroDotsDrawNothing() {
  Velmora v;
  v.Type(L"50", L"0", L"0");
  v.Click(v.Button1());
  if (!CHECK(v.WaitMaximized(), "maximized")) return;
  Sleep(800);
  CHECK_EQ((long long)CaptureClient(v.main).Count(0xFFFFFF), 0LL, "white pixels with a count of 0");
}

// Many dots a tick on the small window, whose controls still show after a
// failed start: the snow fills the black area and never paints over a control.
void ManyDotsAreClippedOutOfTheControls() {
  Velmora v;
  v.Type(L"100", L"20000", L"bad");
  v.Click(v.Button1());
  Box b = ReadBox(v.WaitForBox(L"Velmora 1.0"));
  CHECK(b.hwnd != nullptr, "the start fails on the beep period");
  // The controls as they look while the box is open (once the deactivated
  // start button has lost its focus frame), against the same a few ticks later.
  v.Sync();
  Sleep(300);
  const Capture before = CaptureClient(v.main);
  Sleep(800);
  const Capture after = CaptureClient(v.main);
  if (!CHECK(after.where == before.where, "same client area")) return;
  const std::vector<Rect> controls = StoredControlRects(after.where.x, after.where.y);
  const Tally open = TallyOf(after, after.where, controls);
  const size_t outside = open.pixels, whiteOutside = open.white;
  size_t changed[5] = {};
  for (int i = 0; i < 5; ++i) changed[i] = Changed(before, after, controls[i]);
  for (int i = 0; i < 5; ++i)
    CHECK_EQ((long long)changed[i], 0LL, std::string("pixels of ") + kControls[i].name + " the snow changed");
  CHECK(whiteOutside * 10 > outside * 8, "the snow covers the black area: " + Show((long long)whiteOutside) +
                                             " of " + Show((long long)outside) + " pixels white");
  const RECT client = ClientScreenRectOf(v.main), boxClient = ClientScreenRectOf(b.hwnd);
  std::vector<RECT> notSnow = v.ControlScreenRects();
  notSnow.push_back(ScreenRectOf(b.hwnd));
  const Capture pic = Screenshot("many-dots");
  const Tally area = TallyOf(pic, client, notSnow);
  CHECK(area.pixels > 5000 && area.white * 10 > area.pixels * 8,
        "the many-dots picture shows the black area white with snow: " + PartOf(area.white, area.pixels));
  const Tally face = FaceOfBoxIn(pic, boxClient);
  CHECK(face.pixels > 0 && face.color * 10 > face.pixels * 6,
        "the many-dots picture shows the box: " + PartOf(face.color, face.pixels) + " pixels of the face colour");
  CloseBoxWithOk(b);
}

// A start that failed on Edit3 leaves the snowfall running on the small
// window; the start that then succeeds maximizes it, and the maximize
// repaints the whole client area black, the old dots with it.
void TheMaximizeOfASuccessfulStartClearsTheOldDots() {
  Velmora v;
  v.Type(L"100", L"5000", L"bad");
  v.Click(v.Button1());
  Box b = ReadBox(v.WaitForBox(L"Velmora 1.0"));
  if (!CHECK(b.hwnd != nullptr, "the first start fails on Edit3")) return;
  Sleep(1000);
  const size_t small = CaptureClient(v.main).Count(0xFFFFFF);
  CHECK(small > 3000, "dots on the small window: " + Show((long long)small) + " white pixels");
  CloseBoxWithOk(b);
  SetTextOf(v.Edit2(), L"0");  // no new dots from here on
  SetTextOf(v.Edit3(), L"1000");
  v.Click(v.Button1());
  if (!CHECK(v.WaitMaximized(), "the second start maximizes the window")) return;
  v.Sync();
  size_t white = 0;
  WaitFor([&] { return (white = CaptureClient(v.main).Count(0xFFFFFF)) == 0; }, 1000);
  CHECK_EQ((long long)white, 0LL, "white pixels on the maximized window");
}

// Restoring the maximized show to its normal size repaints its whole
// (smaller) client area black. One tick every 2 s, so that the capture falls
// between the tick that drew and the next.
void AResizeRepaintsTheWholeClientArea() {
  Velmora v;
  v.Type(L"2000", L"100000", L"0");
  v.Click(v.Button1());
  if (!CHECK(v.WaitMaximized(), "maximized")) return;
  size_t white = 0;
  if (!CHECK(WaitFor([&] { return (white = CaptureClient(v.main).Count(0xFFFFFF)) > 0; }, 5000),
             "the first tick draws")) return;
  const DWORD ticked = GetTickCount();
  PostMessageW(v.main, WM_SYSCOMMAND, SC_RESTORE, 0);
  if (!CHECK(WaitFor([&] { return !IsZoomed(v.main) && !IsIconic(v.main); }, 1000), "restored to normal size")) return;
  v.Sync();
  WaitFor([&] { return (white = CaptureClient(v.main).Count(0xFFFFFF)) == 0; }, 500);
  const DWORD after = GetTickCount() - ticked;
  RECT rc;
  GetClientRect(v.main, &rc);
  CHECK(rc.right < 300 && rc.bottom < 300, "the normal size: client area " + Show((long long)rc.right) + " x " +
                                               Show((long long)rc.bottom));
  CHECK(after < 1800, "captured " + Show((long long)after) + " ms after the tick, before the next");
  CHECK_EQ((long long)white, 0LL, "white pixels right after the resize");
}

}  // namespace

std::vector<Case> ShowAndSnowCases() {
  return {
      {"show: controls hidden, maximized, snow builds up, repaint clears, close ends", ShowStartsAndSnowBuildsUp},
      {"show with a count of 0 draws nothing", ZeroDotsDrawNothing},
      {"many dots a tick: the black area fills, the controls stay untouched", ManyDotsAreClippedOutOfTheControls},
      {"maximize of a successful start after a failed one: the old dots are gone", TheMaximizeOfASuccessfulStartClearsTheOldDots},
      {"resize: restoring the maximized show to its normal size repaints it all black", AResizeRepaintsTheWholeClientArea},
  };
}

}  // namespace e2e
