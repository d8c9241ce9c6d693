// End-to-end cases of the setup state: the window and its controls as they
// open, on screens of 96, 144 and 192 pixels per inch, the keyboard, a launch
// request, the hint.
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

// Wine's screen density, LogPixels in the user's desktop settings, set for
// the programs started while this lives and put back as it was at the end.
class LogPixels {
 public:
  explicit LogPixels(DWORD perInch) {
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                        nullptr, &key_, nullptr) != ERROR_SUCCESS) {
      CHECK(false, "the desktop settings open");
      key_ = nullptr;
      return;
    }
    DWORD size = sizeof(old_), type = 0;
    had_ = RegQueryValueExW(key_, L"LogPixels", nullptr, &type, reinterpret_cast<BYTE*>(&old_), &size) ==
               ERROR_SUCCESS && type == REG_DWORD;
    CHECK(Set(perInch), "LogPixels is set to " + Show(perInch));
  }
  ~LogPixels() {
    if (!key_) return;
    if (had_) CHECK(Set(old_), "LogPixels is put back");
    else CHECK(RegDeleteValueW(key_, L"LogPixels") == ERROR_SUCCESS, "LogPixels is removed again");
    RegCloseKey(key_);
  }

 private:
  bool Set(DWORD value) {
    return RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)) ==
           ERROR_SUCCESS;
  }
  HKEY key_ = nullptr;
  DWORD old_ = 0;
  bool had_ = false;
};

std::string RectText(const RECT& r) {
  return Show((long long)(r.right - r.left)) + "x" + Show((long long)(r.bottom - r.top)) + " at " +
         Show((long long)r.left) + "," + Show((long long)r.top);
}

// The rows of a picture that hold dark ink on a light face: a text's height.
int InkHeight(const Capture& c) {
  int first = -1, last = -1;
  for (int y = 0; y < c.where.h; ++y)
    for (int x = 0; x < c.where.w; ++x) {
      const DWORD p = c.At(x, y);
      if ((p >> 16 & 255) + (p >> 8 & 255) + (p & 255) < 3 * 100) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  return first < 0 ? 0 : last - first + 1;
}

// Wine reports LogPixels to every program, aware of the density or not
// (velmora.exe's manifest declares nothing), and draws the frame and caption
// at that density too: a 5-pixel border and a 28-pixel caption at 144, 37 at
// 192, against 4 and 19 at 96. The window is at its place scaled, its client
// area, controls and font are the stored ones scaled, and the frame is
// Wine's own round it.
void ScreenDensity() {
  const struct {
    int perInch;
    RECT outer;  // left, top, right, bottom
    SIZE client;
  } kScreens[] = {
      {96, {192, 114, 192 + 161 + 2 * 4, 114 + 116 + 2 * 4 + 19}, {161, 116}},
      {144, {288, 171, 288 + 242 + 2 * 5, 171 + 174 + 2 * 5 + 28}, {242, 174}},
      {192, {384, 228, 384 + 322 + 2 * 5, 228 + 232 + 2 * 5 + 37}, {322, 232}},
  };
  int inkAt96 = 0;
  for (const auto& s : kScreens) {
    const std::string at = "at " + Show(s.perInch) + " pixels per inch: ";
    LogPixels setting(s.perInch);
    Velmora v(SW_SHOWDEFAULT, nullptr, s.perInch);
    RECT wr, cr;
    GetWindowRect(v.main, &wr);
    GetClientRect(v.main, &cr);
    CHECK_EQ(RectText(wr), RectText(s.outer), at + "the window's frame");
    CHECK_EQ((int)cr.right, (int)s.client.cx, at + "client width");
    CHECK_EQ((int)cr.bottom, (int)s.client.cy, at + "client height");
    for (size_t i = 0; i < 5; ++i) {
      const Control& c = kControls[i];
      RECT r = RectInParent(v.controls[i]);
      const RECT expected{Scaled(c.left, s.perInch), Scaled(c.top, s.perInch),
                          Scaled(c.left, s.perInch) + Scaled(c.width, s.perInch),
                          Scaled(c.top, s.perInch) + Scaled(c.height, s.perInch)};
      CHECK_EQ(RectText(r), RectText(expected), at + c.name);
      CHECK(r.right <= cr.right && r.bottom <= cr.bottom, at + c.name + " lies inside the client area");
    }
    // Digits in Edit1, drawn in the form's font at the screen's density.
    SetTextOf(v.Edit1(), L"12345");
    v.Sync();
    Sleep(100);
    const int ink = InkHeight(CaptureClient(v.Edit1()));
    if (s.perInch == 96) {
      inkAt96 = ink;
      CHECK(ink >= 6, at + "the digits are " + Show(ink) + " pixels high");
    } else if (CHECK(inkAt96 > 0, at + "the digits at 96 pixels per inch were measured")) {
      const double ratio = static_cast<double>(ink) / inkAt96, meant = s.perInch / 96.0;
      CHECK(ratio >= meant - 0.25 && ratio <= meant + 0.25,
            at + "the digits are " + Show(ink) + " pixels high, " + Show(inkAt96) + " at 96 pixels per inch");
    }
    if (s.perInch == 192) Screenshot("setup-192dpi");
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
      {"screen density: LogPixels 144 and 192 scale the place, client area, controls and font; the frame is Wine's", ScreenDensity},
      {"keyboard: Tab, Shift+Tab and Enter on the start button", TabOrderAndEnter},
      {"launch request: started maximized or minimized as asked", LaunchRequestIsHonoured},
      {"hint: shown after 500 ms on an entry, hidden after 2500 ms", HintOnAnEntry},
  };
}

}  // namespace e2e
