// End-to-end cases of the setup state: the window and its controls as they
// open, the keyboard, a launch request, the hint.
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

void SetupState() {
  Velmora v;
  RECT wr;
  GetWindowRect(v.main, &wr);
  CHECK_EQ((int)wr.left, 192, "left");
  CHECK_EQ((int)wr.top, 114, "top");
  CHECK_EQ((int)(wr.right - wr.left), 169, "outer width");
  CHECK_EQ((int)(wr.bottom - wr.top), 143, "outer height");
  const LONG style = GetWindowLongW(v.main, GWL_STYLE);
  CHECK((style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW, "a sizeable frame with caption, menu and boxes");
  CHECK(style & WS_CLIPCHILDREN, "children clipped out of the form's drawing");
  CHECK(GetMenu(v.main) == nullptr, "no menu");

  for (size_t i = 0; i < 5; ++i) {
    const Control& c = kControls[i];
    HWND h = v.controls[i];
    RECT r = RectInParent(h);
    const std::string n = c.name;
    CHECK_EQ((int)(r.right - r.left), c.width, n + " width");
    CHECK_EQ((int)(r.bottom - r.top), c.height, n + " height");
    CHECK_EQ(TextOf(h), std::wstring(c.text), n + " text");
    CHECK(IsWindowVisible(h) && IsWindowEnabled(h), n + " visible and enabled");
    CHECK(GetWindowLongW(h, GWL_STYLE) & WS_TABSTOP, n + " is a tab stop");
  }
  CHECK(SendMessageW(v.BitBtn1(), BM_GETIMAGE, IMAGE_ICON, 0) != 0, "the help button shows a glyph");

  // Black client area outside the controls.
  Capture c = CaptureClient(v.main);
  const Tally open = TallyOf(c, c.where, StoredControlRects(c.where.x, c.where.y));
  CHECK_EQ((long long)(open.pixels - open.black), 0LL, "pixels of the client area that are not black");
  CHECK(c.where.w > 0 && c.where.h > 0, "client area captured");

  CHECK_EQ(v.Focus(), v.Button1(), "first focus");

  // The picture: the black client area round the five controls, at the window's place.
  const RECT client = ClientScreenRectOf(v.main);
  const std::vector<RECT> controls = v.ControlScreenRects();
  const Capture pic = Screenshot("setup");
  const Tally area = TallyOf(pic, client, controls);
  CHECK(area.pixels > 5000 && area.black == area.pixels,
        "the setup picture shows the black client area: " + PartOf(area.black, area.pixels) + " pixels black");
  for (size_t i = 0; i < 5; ++i) {
    const Tally t = TallyOf(pic, controls[i]);
    CHECK(t.pixels > 0 && t.black * 5 < t.pixels,
          std::string("the setup picture shows ") + kControls[i].name + ": " + PartOf(t.black, t.pixels) + " pixels black");
  }
}

void TabOrderAndEnter() {
  Velmora v;
  // Tab walks Button1, Edit1, Edit2, BitBtn1, Edit3 and round again.
  const HWND order[] = {v.Edit1(), v.Edit2(), v.BitBtn1(), v.Edit3(), v.Button1()};
  for (HWND next : order) {
    HWND from = v.Focus();
    PostMessageW(from, WM_KEYDOWN, VK_TAB, 0x000F0001);
    PostMessageW(from, WM_KEYUP, VK_TAB, 0xC00F0001);
    v.Sync();
    CHECK(WaitFor([&] { return v.Focus() == next; }, 2000), "Tab moves the focus to " + Show(next) + ", it is on " + Show(v.Focus()));
  }
  // Shift+Tab walks back; real key strokes, so that the program sees Shift held.
  SetForegroundWindow(v.main);
  WaitFor([&] { return GetForegroundWindow() == v.main; }, 2000);
  INPUT keys[4] = {};
  const WORD sequence[4][2] = {{VK_SHIFT, 0}, {VK_TAB, 0}, {VK_TAB, KEYEVENTF_KEYUP}, {VK_SHIFT, KEYEVENTF_KEYUP}};
  for (int i = 0; i < 4; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = sequence[i][0];
    keys[i].ki.dwFlags = sequence[i][1];
  }
  SendInput(4, keys, sizeof(INPUT));
  CHECK(WaitFor([&] { return v.Focus() == v.Edit3(); }, 2000), "Shift+Tab moves the focus back to Edit3, it is on " + Show(v.Focus()));
  SendInput(4, keys, sizeof(INPUT));
  CHECK(WaitFor([&] { return v.Focus() == v.BitBtn1(); }, 2000), "Shift+Tab again moves it to BitBtn1");
  PostMessageW(v.BitBtn1(), WM_KEYDOWN, VK_TAB, 0x000F0001);
  v.Sync();
  CHECK(WaitFor([&] { return v.Focus() == v.Edit3(); }, 2000), "Tab moves it forward to Edit3");
  PostMessageW(v.Edit3(), WM_KEYDOWN, VK_TAB, 0x000F0001);
  v.Sync();
  CHECK(WaitFor([&] { return v.Focus() == v.Button1(); }, 2000), "and round to Button1");

  // Enter presses the focused start button.
  v.Type(L"100", L"10", L"0");
  PostMessageW(v.Button1(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
  PostMessageW(v.Button1(), WM_KEYUP, VK_RETURN, 0xC01C0001);
  CHECK(v.WaitMaximized(), "Enter on the focused start button starts the show");
}

void HintOnAnEntry() {
  Velmora v;
  RECT r;
  GetWindowRect(v.Edit2(), &r);
  SetCursorPos(r.left + 5, r.top + 5);
  Sleep(50);
  SetCursorPos(r.left + 10, r.top + 8);  // the tooltip starts counting at a move
  const DWORD start = GetTickCount();
  HWND tip = nullptr;
  WaitFor([&] {
    tip = FindTopLevel(v.Pid(), L"tooltips_class32", nullptr, 0);
    return tip != nullptr;
  }, 3000);
  const DWORD shown = GetTickCount() - start;
  if (!CHECK(tip != nullptr, "a hint shows when the mouse rests on Edit2")) return;
  CHECK_EQ(TextOf(tip), std::wstring(L"Количество точек"), "hint text");
  CHECK(shown >= 350 && shown <= 1200, "the hint showed after " + Show((long long)shown) + " ms");
  const RECT tipRect = ScreenRectOf(tip);
  const Capture pic = Screenshot("hint");
  const Tally face = TallyOf(pic, tipRect, {}, GetSysColor(COLOR_INFOBK));
  CHECK(face.pixels > 0 && face.color * 2 > face.pixels,
        "the hint picture shows the hint: " + PartOf(face.color, face.pixels) + " pixels of the hint's colour");
  WaitFor([&] { return !IsWindowVisible(tip); }, 5000);
  const DWORD hidden = GetTickCount() - start;
  CHECK(!IsWindowVisible(tip), "the hint hides by itself");
  CHECK(hidden - shown >= 2000 && hidden - shown <= 3500,
        "the hint stayed " + Show((long long)(hidden - shown)) + " ms");
  SetCursorPos(0, 0);
}

void LaunchRequestIsHonoured() {
  {
    Velmora v(SW_SHOWMAXIMIZED);
    CHECK(WaitFor([&] { return IsZoomed(v.main) != FALSE; }, kWait), "launched maximized, it starts maximized");
    for (HWND c : v.controls) CHECK(IsWindowVisible(c), "the controls still show");
  }
  {
    Velmora v(SW_SHOWMINNOACTIVE);
    CHECK(WaitFor([&] { return IsIconic(v.main) != FALSE; }, kWait), "launched minimized, it starts minimized");
  }
}


}  // namespace

std::vector<Case> SetupAndKeyboardCases() {
  return {
      {"setup state: window, controls, black client area, first focus", SetupState},
      {"keyboard: Tab, Shift+Tab and Enter on the start button", TabOrderAndEnter},
      {"launch request: started maximized or minimized as asked", LaunchRequestIsHonoured},
      {"hint: shown after 500 ms on an entry, hidden after 2500 ms", HintOnAnEntry},
  };
}

}  // namespace e2e
