// The end-to-end driver: starts the real velmora.exe, drives it as a user
// would through the Windows API from outside its process, and checks what it
// shows. Usage: velmora_e2e VELMORA.EXE SCREENSHOT_DIR [CASE_FILTER]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "Harness.h"

using namespace e2e;

namespace {

// wmain fills these once, before the first case runs, and the other functions only read them.
// g_trace stays empty when the environment variable VELMORA_E2E_TRACE is not set.
std::wstring g_exe, g_shots;
std::wstring g_trace;  // the file Wine's debug output goes to, for the beep cases
constexpr DWORD kWait = 10000;  // ms, the bound on every wait for the program

// ---- Windows of the program under test ----

std::wstring ClassOf(HWND h) {
  wchar_t buf[64] = {};
  GetClassNameW(h, buf, 64);
  return buf;
}

// Sends WM_GETTEXT itself because GetWindowText does not fetch the text of a control in another
// process. The 1024 includes the terminator, so a text is cut at 1023 characters. A program that
// does not answer costs at most 2 seconds and gives an empty string, since len then stays 0.
std::wstring TextOf(HWND h) {
  wchar_t buf[1024] = {};
  DWORD_PTR len = 0;
  SendMessageTimeoutW(h, WM_GETTEXT, 1024, (LPARAM)buf, SMTO_ABORTIFHUNG, 2000, &len);
  return std::wstring(buf, len);
}

void SetTextOf(HWND h, const std::wstring& text) {
  DWORD_PTR r = 0;
  SendMessageTimeoutW(h, WM_SETTEXT, 0, (LPARAM)text.c_str(), SMTO_ABORTIFHUNG, 2000, &r);
}

struct FindArgs {
  DWORD pid;
  const wchar_t* cls;
  const wchar_t* caption;  // null: any
  HWND found;
};

// The callback of EnumWindows: TRUE goes on to the next window, FALSE stops at the first match.
// The caption is compared last because TextOf sends a message and may wait on the window's thread,
// which is wasted on windows of other processes.
BOOL CALLBACK FindOne(HWND h, LPARAM lp) {
  auto* a = reinterpret_cast<FindArgs*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  if (pid != a->pid || !IsWindowVisible(h) || ClassOf(h) != a->cls) return TRUE;
  if (a->caption && TextOf(h) != a->caption) return TRUE;
  a->found = h;
  return FALSE;
}

// Repeats the whole enumeration until a visible window matches or the time is up, and returns null
// in the second case. A caller that expects no window should pass a short timeout, because a
// search without a match uses all of it.
HWND FindTopLevel(DWORD pid, const wchar_t* cls, const wchar_t* caption, DWORD timeout = kWait) {
  FindArgs a{pid, cls, caption, nullptr};
  WaitFor([&] {
    a.found = nullptr;
    EnumWindows(FindOne, (LPARAM)&a);
    return a.found != nullptr;
  }, timeout);
  return a.found;
}

// Direct children only, in Z order and with hidden ones included. Callers that want visible
// controls filter the list themselves.
std::vector<HWND> ChildrenOf(HWND parent) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
}

RECT RectInParent(HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  // A RECT is laid out as two POINTs, so one call converts both corners. The result is in the
  // parent's client coordinates, the same ones kControls uses.
  MapWindowPoints(HWND_DESKTOP, GetParent(child), (POINT*)&r, 2);
  return r;
}

// A control as the setup window should show it, in client pixels.
struct Control {
  const char* name;
  const wchar_t* cls;
  int left, top, width, height;
  const wchar_t* text;
};
// The order of the rows is a contract: Velmora::controls, its accessors such as Edit2(), the
// results of ControlAt and the per-control counters all use the same index. A new or moved row
// means changing those and the literal 5s too.
const Control kControls[] = {
    {"Button1", L"Button", 80, 80, 73, 25, L"Пуск"},
    {"Edit1", L"Edit", 8, 8, 145, 21, L""},
    {"Edit2", L"Edit", 8, 32, 145, 21, L""},
    {"BitBtn1", L"Button", 8, 80, 73, 25, L"Помощь"},
    {"Edit3", L"Edit", 8, 56, 145, 21, L""},
};

// The control of the stored layout that covers client pixel (x, y), or -1.
int ControlAt(int x, int y) {
  // Right and bottom edges are exclusive. BitBtn1 spans x 8 to 80 and Button1 starts at x 80, so
  // the two share one column; there the first row of the table wins, and (80, 90) gives 0, not 3.
  for (int i = 0; i < 5; ++i) {
    const Control& k = kControls[i];
    if (x >= k.left && x < k.left + k.width && y >= k.top && y < k.top + k.height) return i;
  }
  return -1;
}

// The running program: its process and its main window.
class Velmora {
 public:
  // wineDebug: a WINEDEBUG setting for the program alone, such as the relay
  // trace that logs its calls to the system.
  explicit Velmora(WORD show = SW_SHOWDEFAULT, const wchar_t* wineDebug = nullptr) {
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    if (show != SW_SHOWDEFAULT) {
      // Without this flag CreateProcessW ignores wShowWindow.
      si.dwFlags = STARTF_USESHOWWINDOW;
      si.wShowWindow = show;
    }
    std::wstring env;
    if (wineDebug) {
      // An environment block is a run of null-terminated strings closed by one more null. This
      // copies each entry except an existing WINEDEBUG, compared without regard to case, then adds
      // the new setting and the closing null. The driver's own environment stays as it is.
      wchar_t* block = GetEnvironmentStringsW();
      for (const wchar_t* p = block; *p; p += wcslen(p) + 1)
        if (_wcsnicmp(p, L"WINEDEBUG=", 10) != 0) env.append(p).push_back(L'\0');
      FreeEnvironmentStringsW(block);
      env.append(L"WINEDEBUG=").append(wineDebug).push_back(L'\0');
      env.push_back(L'\0');
    }
    // CreateProcessW may write to its command line, hence a modifiable string. The quotes keep a
    // path with spaces in one piece.
    std::wstring cmd = L"\"" + g_exe + L"\"";
    if (!CreateProcessW(g_exe.c_str(), cmd.data(), nullptr, nullptr, FALSE,
                        wineDebug ? CREATE_UNICODE_ENVIRONMENT : 0,
                        wineDebug ? env.data() : nullptr, nullptr, &si, &pi_))
      throw std::runtime_error("cannot start " + Utf8(g_exe));
    WaitForInputIdle(pi_.hProcess, kWait);
    main = FindTopLevel(pi_.dwProcessId, L"VelmoraForm", L"Velmora 1.0");
    if (!main) throw std::runtime_error("the main window did not appear");
    // The table is the outer loop, so the handles end up in table order whatever the Z order is.
    // Only class and top left corner are matched here; SetupState checks sizes and texts. One
    // control missing or moved leaves fewer than 5 handles and the constructor throws.
    for (const Control& c : kControls)
      for (HWND h : ChildrenOf(main)) {
        RECT r = RectInParent(h);
        if (ClassOf(h) == c.cls && r.left == c.left && r.top == c.top) controls.push_back(h);
      }
    if (controls.size() != 5) throw std::runtime_error("the five controls are not where they belong");
  }
  ~Velmora() {
    // A process that has already ended, as after the close in ShowStartsAndSnowBuildsUp, is
    // signalled, and only its handles are left to close. Otherwise the program gets 3 seconds to
    // close by itself before it is killed, so that it does not run on into the next case.
    if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) {
      PostMessageW(main, WM_CLOSE, 0, 0);
      if (WaitForSingleObject(pi_.hProcess, 3000) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 99);
    }
    CloseHandle(pi_.hThread);
    CloseHandle(pi_.hProcess);
  }

  HWND Button1() const { return controls[0]; }
  HWND Edit1() const { return controls[1]; }
  HWND Edit2() const { return controls[2]; }
  HWND BitBtn1() const { return controls[3]; }
  HWND Edit3() const { return controls[4]; }
  DWORD Pid() const { return pi_.dwProcessId; }
  HANDLE Process() const { return pi_.hProcess; }

  // GetFocus knows only the calling thread's windows, so the focus is read from the input state of
  // the program's main thread. Null when no window of that thread has the focus.
  HWND Focus() const {
    GUITHREADINFO gti = {};
    gti.cbSize = sizeof(gti);
    GetGUIThreadInfo(pi_.dwThreadId, &gti);
    return gti.hwndFocus;
  }
  // Sets the texts by message, which leaves the focus where it is. As the cases use them, e2 is
  // the number of dots and e3 the beep period in ms, with 0 for silence.
  void Type(const std::wstring& e1, const std::wstring& e2, const std::wstring& e3) {
    SetTextOf(Edit1(), e1);
    SetTextOf(Edit2(), e2);
    SetTextOf(Edit3(), e3);
  }
  // Posted, so that a box the click opens does not block the driver.
  void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }
  // #32770 is the system's dialog class, which message boxes use. Returns null when no such box
  // shows within kWait; ReadBox accepts that.
  HWND WaitForBox(const wchar_t* caption) { return FindTopLevel(Pid(), L"#32770", caption); }
  bool WaitMaximized() { return WaitFor([&] { return IsZoomed(main) != FALSE; }, kWait); }
  // Waits for the program to handle everything posted so far.
  void Sync() {
    DWORD_PTR r;
    SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kWait, &r);
  }

  HWND main = nullptr;
  std::vector<HWND> controls;

 private:
  PROCESS_INFORMATION pi_ = {};
};

// ---- Pixels on the screen ----

struct Capture {
  // Pixels are stored row by row from the top: (3, 2) in a capture 100 wide is index 203. The top
  // byte of a 32-bit pixel carries no colour, so At and Count mask it off before comparing. At
  // does not check its range.
  int width = 0, height = 0;
  std::vector<DWORD> pixels;  // 0x00RRGGBB
  DWORD At(int x, int y) const { return pixels[(size_t)y * width + x] & 0xFFFFFF; }
  size_t Count(DWORD color) const {
    size_t n = 0;
    for (DWORD p : pixels) n += (p & 0xFFFFFF) == color;
    return n;
  }
};

Capture CaptureScreen(int x, int y, int w, int h) {
  Capture c;
  c.width = w;
  c.height = h;
  c.pixels.resize((size_t)w * h);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = w;
  // A negative height makes the bitmap top-down, so its first row is the top one, as At expects.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, screen, x, y, SRCCOPY);
  // GDI may batch drawing calls, so they must be finished before the bits are read directly.
  GdiFlush();
  // Rows of 32-bit pixels need no padding, so the whole image can be copied in one go.
  memcpy(c.pixels.data(), bits, c.pixels.size() * 4);
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return c;
}

Capture CaptureClient(HWND w) {
  RECT rc;
  GetClientRect(w, &rc);
  POINT o = {0, 0};
  ClientToScreen(w, &o);
  // A client rectangle starts at 0, 0, so right and bottom are its width and height.
  return CaptureScreen(o.x, o.y, rc.right, rc.bottom);
}

// A screenshot of the X display, as a person sees it: the screen DC of
// another process does not show every window's surface, so the X server's
// own picture is taken, by ImageMagick's import (a Unix program Wine runs).
void Screenshot(const char* name) {
  // The name is widened character by character, which is right for ASCII names only.
  std::wstring cmd = L"import -window root \"" + g_shots + L"/" +
                     std::wstring(name, name + strlen(name)) + L".png\"";
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(L"Z:\\usr\\bin\\import", cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &si, &pi)) {
    // Screenshots are for people to look at and decide no check, so a machine without import still
    // runs the cases.
    printf("  (no screenshot %s: cannot run import)\n", name);
    return;
  }
  WaitForSingleObject(pi.hProcess, 20000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

// ---- Message boxes ----

struct Box {
  // What the cases check of a message box, read once by ReadBox. hwnd is null when no box
  // appeared, and the other members are then empty.
  HWND hwnd = nullptr;
  std::wstring text;
  std::vector<HWND> buttons;  // visible ones
  HWND icon = nullptr;        // the icon control, when one shows
};

Box ReadBox(HWND hwnd) {
  Box b;
  b.hwnd = hwnd;
  if (!hwnd) return b;
  b.text = TextOf(GetDlgItem(hwnd, 0xFFFF));
  for (HWND c : ChildrenOf(hwnd)) {
    if (!IsWindowVisible(c)) continue;
    if (ClassOf(c) == L"Button") b.buttons.push_back(c);
    // A static of icon style counts only if it really holds an icon. HelpBox relies on this when
    // it expects a null icon.
    if (ClassOf(c) == L"Static" && (GetWindowLongW(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
        SendMessageW(c, STM_GETICON, 0, 0) != 0)
      b.icon = c;
  }
  return b;
}

// Red pixels in the box's icon: the stop sign of an error box is red.
size_t RedPixelsOfIcon(HWND icon) {
  RECT r;
  GetWindowRect(icon, &r);
  Capture c = CaptureScreen(r.left, r.top, r.right - r.left, r.bottom - r.top);
  size_t n = 0;
  for (DWORD p : c.pixels) {
    const int red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
    // All three channels are tested because white has a high red value as well: (192, 0, 0)
    // counts, (255, 255, 255) does not.
    n += red > 150 && green < 100 && blue < 100;
  }
  return n;
}

// Clicks only when the box has exactly one button, then waits until the window is destroyed.
// Without that wait, the next WaitForBox on the same program could find the old box again. A Box
// with a null hwnd returns at once.
void CloseBoxWithOk(const Box& b) {
  if (b.buttons.size() == 1) PostMessageW(b.buttons[0], BM_CLICK, 0, 0);
  WaitFor([&] { return !IsWindow(b.hwnd); }, kWait);
}

// Holds after a box is closed, whether a failed start or the help button opened it: the controls
// show and the window is not maximized.
void ExpectSetupState(Velmora& v) {
  for (size_t i = 0; i < v.controls.size(); ++i)
    CHECK(IsWindowVisible(v.controls[i]), std::string(kControls[i].name) + " is visible");
  CHECK(!IsZoomed(v.main), "the window keeps its size");
}

// ---- Cases ----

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
    // Class and position need no check here, since the constructor found the controls by them.
    CHECK_EQ((int)(r.right - r.left), c.width, n + " width");
    CHECK_EQ((int)(r.bottom - r.top), c.height, n + " height");
    CHECK_EQ(TextOf(h), std::wstring(c.text), n + " text");
    CHECK(IsWindowVisible(h) && IsWindowEnabled(h), n + " visible and enabled");
    CHECK(GetWindowLongW(h, GWL_STYLE) & WS_TABSTOP, n + " is a tab stop");
  }
  CHECK(SendMessageW(v.BitBtn1(), BM_GETIMAGE, IMAGE_ICON, 0) != 0, "the help button shows a glyph");

  // Black client area outside the controls.
  Capture c = CaptureClient(v.main);
  // Pixels under a control are left out, because the controls draw their own colours.
  size_t nonBlack = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (ControlAt(x, y) < 0 && c.At(x, y) != 0) ++nonBlack;
  CHECK_EQ((long long)nonBlack, 0LL, "pixels of the client area that are not black");
  // An empty capture has no pixels that are not black and would pass the check above, so the size
  // is checked too.
  CHECK(c.width > 0 && c.height > 0, "client area captured");

  CHECK_EQ(v.Focus(), v.Button1(), "first focus");
  Screenshot("setup");
}

void TabOrderAndEnter() {
  Velmora v;
  // Tab walks Button1, Edit1, Edit2, BitBtn1, Edit3 and round again.
  const HWND order[] = {v.Edit1(), v.Edit2(), v.BitBtn1(), v.Edit3(), v.Button1()};
  // Relies on the first focus being on Button1: the list therefore starts with Edit1 and ends
  // where the walk began.
  for (HWND next : order) {
    HWND from = v.Focus();
    // The last argument is what a real key press carries: repeat count 1 and scan code 0x0F for
    // Tab. The key-up adds the two top bits, for a key that was down and is now released.
    PostMessageW(from, WM_KEYDOWN, VK_TAB, 0x000F0001);
    PostMessageW(from, WM_KEYUP, VK_TAB, 0xC00F0001);
    v.Sync();
    CHECK(WaitFor([&] { return v.Focus() == next; }, 2000), "Tab moves the focus to " + Show(next) + ", it is on " + Show(v.Focus()));
  }
  // Shift+Tab walks back; real key strokes, so that the program sees Shift held.
  SetForegroundWindow(v.main);
  // SendInput goes to whichever window is in front, so the strokes must wait until this one is.
  WaitFor([&] { return GetForegroundWindow() == v.main; }, 2000);
  INPUT keys[4] = {};
  // Shift goes down first and comes up last, so Tab arrives with Shift held and Shift is not left
  // down for later input. The same four events serve for both steps back.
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
  // Both times are counted from the second mouse move, so the length of the stay is hidden -
  // shown.
  const DWORD start = GetTickCount();
  HWND tip = nullptr;
  WaitFor([&] {
    // A timeout of 0, because the WaitFor around it does the repeating with its own bound of 3
    // seconds.
    tip = FindTopLevel(v.Pid(), L"tooltips_class32", nullptr, 0);
    return tip != nullptr;
  }, 3000);
  const DWORD shown = GetTickCount() - start;
  if (!CHECK(tip != nullptr, "a hint shows when the mouse rests on Edit2")) return;
  CHECK_EQ(TextOf(tip), std::wstring(L"Количество точек"), "hint text");
  // The bounds are wide around the nominal 500 ms, since polling and a busy machine add delay. The
  // same goes for the stay of 2500 ms below: shown at 520 and hidden at 3030 gives 2510, which
  // passes.
  CHECK(shown >= 350 && shown <= 1200, "the hint showed after " + Show((long long)shown) + " ms");
  Screenshot("hint");
  WaitFor([&] { return !IsWindowVisible(tip); }, 5000);
  const DWORD hidden = GetTickCount() - start;
  CHECK(!IsWindowVisible(tip), "the hint hides by itself");
  CHECK(hidden - shown >= 2000 && hidden - shown <= 3500,
        "the hint stayed " + Show((long long)(hidden - shown)) + " ms");
  // The next program opens its window at the same place, so a pointer left here could bring up a
  // hint in a later case.
  SetCursorPos(0, 0);
}

void LaunchRequestIsHonoured() {
  {
    // Each block ends its program before the next one starts, through the destructor.
    Velmora v(SW_SHOWMAXIMIZED);
    CHECK(WaitFor([&] { return IsZoomed(v.main) != FALSE; }, kWait), "launched maximized, it starts maximized");
    for (HWND c : v.controls) CHECK(IsWindowVisible(c), "the controls still show");
  }
  {
    Velmora v(SW_SHOWMINNOACTIVE);
    CHECK(WaitFor([&] { return IsIconic(v.main) != FALSE; }, kWait), "launched minimized, it starts minimized");
  }
}

struct ConversionCase {
  const wchar_t* text;
  bool accepted;
};

void EntryConversionThroughTheWindow() {
  // Texts the conversion rejects: one window takes them all, since a failed
  // start leaves it in its setup state.
  const wchar_t* rejected[] = {L"abc", L"100 ", L"2147483648", L"$100000000", L"--1", L"\t5", L"", L"$"};
  {
    Velmora v;
    // The rejected texts include near misses of accepted ones: a space is refused after the number
    // but allowed before it, and 2147483648 is one more than the largest signed 32-bit value,
    // which is accepted.
    for (const wchar_t* text : rejected) {
      v.Type(text, L"0", L"0");
      v.Click(v.Button1());
      Box b = ReadBox(v.WaitForBox(L"Velmora 1.0"));
      const std::string what = "entry " + Show(text);
      if (!CHECK(b.hwnd != nullptr, what + ": no error box")) continue;
      CHECK_EQ(b.text, L"'" + std::wstring(text) + L"' is not a valid integer value.", what);
      // The box has to be gone before the next text is tried, or its message would be read as the
      // answer to that text.
      CloseBoxWithOk(b);
      ExpectSetupState(v);
    }
  }
  // Texts it accepts: each starts the show.
  const wchar_t* accepted[] = {L" 100", L"$64", L"0X64", L"-$10", L"2147483647", L"-1"};
  for (const wchar_t* text : accepted) {
    // A new program for each text, because a started show hides the entries and the button.
    Velmora v;
    // The text goes into the first and the third entry, so both have to accept it.
    v.Type(text, L"0", text);
    v.Click(v.Button1());
    const std::string what = "entry " + Show(text);
    CHECK(v.WaitMaximized(), what + " starts the show");
    v.Sync();
    // When all is well this search finds nothing and runs its full time, hence 200 ms and not
    // kWait.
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
  // The class name tells the hidden application window from any other owner. HelpBox expects the
  // opposite, a box owned by the form.
  CHECK(owner != v.main && owner && ClassOf(owner) == L"VelmoraApplication" && !IsWindowVisible(owner),
        "the box is owned by the application's hidden window, not the form");
  CHECK(!IsWindowEnabled(v.main), "the main window is disabled while the box is open");

  // The snowfall tick runs at its stored 100 ms while the box waits.
  const size_t before = CaptureClient(v.main).Count(0xFFFFFF);
  Sleep(1000);
  const size_t after = CaptureClient(v.main).Count(0xFFFFFF);
  CHECK(after > before + 200, "dots keep falling while the box is open: " + Show((long long)before) + " then " + Show((long long)after));
  Screenshot("error-box");

  CloseBoxWithOk(b);
  CHECK(WaitFor([&] { return IsWindowEnabled(v.main) != FALSE; }, kWait), "the main window is enabled again");
  CHECK(WaitFor([&] { return GetForegroundWindow() == v.main; }, kWait), "the main window is active again");
  ExpectSetupState(v);
}

void ShowStartsAndSnowBuildsUp() {
  Velmora v;
  v.Type(L"50", L"200", L"1000");
  v.Click(v.Button1());
  if (!CHECK(v.WaitMaximized(), "maximized")) return;
  v.Sync();
  for (size_t i = 0; i < v.controls.size(); ++i)
    CHECK(!IsWindowVisible(v.controls[i]), std::string(kControls[i].name) + " is hidden");
  RECT work, wr;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(v.main, &wr);
  // Compared with <= and >= because a maximized window's frame may reach beyond the work area.
  CHECK(wr.left <= work.left && wr.top <= work.top && wr.right >= work.right && wr.bottom >= work.bottom,
        "the window covers the work area");

  Sleep(300);
  const Capture first = CaptureClient(v.main);
  Sleep(1000);
  const Capture second = CaptureClient(v.main);
  const size_t a = first.Count(0xFFFFFF), b = second.Count(0xFFFFFF);
  CHECK(a > 0, "dots after 300 ms");
  CHECK(b > a + 1000, "dots build up: " + Show((long long)a) + " then " + Show((long long)b));
  // All pixels less the black and the white ones. Anything left over would be a control still
  // showing or a dot of another colour.
  CHECK_EQ((long long)(second.pixels.size() - second.Count(0) - b), 0LL, "pixels neither black nor white");
  Screenshot("show");

  // A minimize and restore repaints the whole client area black.
  PostMessageW(v.main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  CHECK(WaitFor([&] { return IsIconic(v.main) != FALSE; }, kWait), "minimized");
  PostMessageW(v.main, WM_SYSCOMMAND, SC_RESTORE, 0);
  CHECK(WaitFor([&] { return !IsIconic(v.main) && IsZoomed(v.main); }, kWait), "restored, maximized");
  v.Sync();
  const size_t restored = CaptureClient(v.main).Count(0xFFFFFF);
  // Not compared with 0, since snow goes on falling between the restore and the capture. With 6000
  // white pixels before, fewer than 2000 may be there now.
  CHECK(restored < b / 3, "the restore cleared the dots: " + Show((long long)restored) + " after " + Show((long long)b));
  Sleep(500);
  CHECK(CaptureClient(v.main).Count(0xFFFFFF) > restored, "new dots fall after the restore");

  // Closing during the show ends the program at once, with exit code 0.
  const DWORD start = GetTickCount();
  PostMessageW(v.main, WM_CLOSE, 0, 0);
  CHECK(WaitForSingleObject(v.Process(), 3000) == WAIT_OBJECT_0, "the program ends on close");
  // Starts at a value other than 0, so that a failed query does not pass as a clean exit.
  DWORD code = 99;
  GetExitCodeProcess(v.Process(), &code);
  CHECK_EQ((long long)code, 0LL, "exit code");
  CHECK(GetTickCount() - start < 2000, "closing took " + Show((long long)(GetTickCount() - start)) + " ms");
}

// Many dots a tick on the small window, whose controls still show after a
// failed start: the snow fills the black area and never paints over a control.
void ManyDotsAreClippedOutOfTheControls() {
  Velmora v;
  // The bad third entry makes the start fail and keeps the controls on screen, while the coverage
  // check below counts on the 20000 dots being in force all the same.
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
  // The loop reads both captures at the same coordinates, so different sizes would compare the
  // wrong pixels or read past the end.
  if (!CHECK(after.width == before.width && after.height == before.height, "same client area")) return;
  size_t changed[5] = {}, outside = 0, whiteOutside = 0;
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x) {
      const int on = ControlAt(x, y);
      if (on >= 0) {
        changed[on] += after.At(x, y) != before.At(x, y);
      } else {
        ++outside;
        whiteOutside += after.At(x, y) == 0xFFFFFF;
      }
    }
  for (int i = 0; i < 5; ++i)
    CHECK_EQ((long long)changed[i], 0LL, std::string("pixels of ") + kControls[i].name + " the snow changed");
  // More than 80 percent, in whole numbers: of 12000 pixels outside the controls, over 9600 must
  // be white. Not all, since random dots leave gaps.
  CHECK(whiteOutside * 10 > outside * 8, "the snow covers the black area: " + Show((long long)whiteOutside) +
                                             " of " + Show((long long)outside) + " pixels white");
  Screenshot("many-dots");
  CloseBoxWithOk(b);
}

void ZeroDotsDrawNothing() {
  Velmora v;
  v.Type(L"50", L"0", L"0");
  v.Click(v.Button1());
  if (!CHECK(v.WaitMaximized(), "maximized")) return;
  // Time enough for dots to show if any were drawn.
  Sleep(800);
  CHECK_EQ((long long)CaptureClient(v.main).Count(0xFFFFFF), 0LL, "white pixels with a count of 0");
}

void HelpBox() {
  Velmora v;
  v.Click(v.BitBtn1());
  const wchar_t* caption = L"Информация об авторе и его снежинках";
  Box b = ReadBox(v.WaitForBox(caption));
  if (!CHECK(b.hwnd != nullptr, "the help box opens")) return;
  // The comparison is exact, with the leading spaces and the line ends, which are \n\r in that
  // order.
  CHECK_EQ(b.text, std::wstring(L"        Сейчас Вы увидите снежинки.\n\r"
                                L"        Эта программа написана командой Velmora.\n\r"
                                L"       Пишите мне на мыло velmora@example.org.\n\r"
                                L"               Удачи."), "help text");
  CHECK_EQ(GetWindow(b.hwnd, GW_OWNER), v.main, "owner");
  CHECK(b.icon == nullptr, "no icon");
  CHECK_EQ((int)b.buttons.size(), 1, "buttons");
  if (b.buttons.size() == 1) CHECK_EQ(TextOf(b.buttons[0]), std::wstring(L"OK"), "button text");
  CHECK(!IsWindowEnabled(v.main), "the main window waits while the box is open");
  Screenshot("help-box");
  CloseBoxWithOk(b);
  CHECK(WaitFor([&] { return IsWindowEnabled(v.main) != FALSE; }, kWait), "enabled again");
  ExpectSetupState(v);
}

// The times (ms) at which process pid called MessageBeep, and its arguments,
// from Wine's relay trace: lines like
// "1234.567:0120:0124:Call user32.MessageBeep(00000000) ret=...".
struct BeepLog {
  std::vector<double> times;
  std::vector<std::string> args;
};
BeepLog ReadBeeps(DWORD pid) {
  BeepLog log;
  FILE* f = _wfopen(g_trace.c_str(), L"rb");
  // A trace that cannot be opened gives an empty log, the same as a program that never beeped.
  if (!f) return log;
  char line[512];
  char pidField[16];
  // The trace writes the process id as at least four lower-case hex digits between colons: 0x120
  // becomes ":0120:".
  snprintf(pidField, sizeof pidField, ":%04lx:", pid);
  while (fgets(line, sizeof line, f)) {
    const char* call = strstr(line, "Call user32.MessageBeep(");
    if (!call || !strstr(line, pidField)) continue;
    // atof stops at the first colon, so "1234.567:0120:..." gives 1234.567 seconds, stored as
    // 1234567 ms.
    log.times.push_back(atof(line) * 1000.0);
    // 24 is the length of the searched text up to and including the bracket; the argument follows
    // as eight hex digits.
    log.args.push_back(std::string(call + 24, 8));
  }
  fclose(f);
  return log;
}

// The median keeps one late beep from spoiling the result: times 0, 300, 600 and 1500 have gaps
// 300, 300 and 900, and give 300. With an even number of gaps the upper middle one is taken. Fewer
// than two times give 0, which fails the caller's range check.
double MedianGap(const std::vector<double>& times) {
  std::vector<double> gaps;
  for (size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
  if (gaps.empty()) return 0;
  std::sort(gaps.begin(), gaps.end());
  return gaps[gaps.size() / 2];
}

void BeepsAtTheirPeriod() {
  if (!CHECK(!g_trace.empty(), "the harness gives a trace file")) return;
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
  // Each run has its own process, and its id picks that run's beeps out of the trace file they
  // share. The inner block ends the program before the trace is read.
  for (const BeepCase& c : kCases) {
    const std::string what = "beep period " + Show(c.edit3) + (c.startFails ? " after a failed start" : "");
    DWORD pid = 0;
    {
      Velmora v(SW_SHOWDEFAULT, L"+timestamp,+pid,+relay");
      pid = v.Pid();
      v.Type(c.edit1, L"0", c.edit3);
      v.Click(v.Button1());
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
    // Rounded down and allowed to be one off, as the start of the timer and of the sleep do not
    // coincide: 2200 / 300 gives 7, so 6 to 8 beeps pass; 2200 / 500 gives 4, so 3 to 5 pass.
    const int expected = (int)(2200 / c.period);
    CHECK(log.times.size() >= (size_t)expected - 1 && log.times.size() <= (size_t)expected + 1,
          what + ": " + Show((long long)log.times.size()) + " beeps, about " + Show(expected) + " expected");
    const double gap = MedianGap(log.times);
    // For a period of 300 ms the median must lie between 240 and 375, for 500 ms between 400 and
    // 625.
    CHECK(gap > c.period * 0.8 && gap < c.period * 1.25, what + ": median gap " + Show((long long)gap) + " ms");
    for (const std::string& a : log.args) CHECK_EQ(a, std::string("00000000"), what + ": sound type");
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: velmora_e2e VELMORA.EXE SCREENSHOT_DIR [CASE_FILTER]\n");
    return 2;
  }
  g_exe = argv[1];
  g_shots = argv[2];
  const std::wstring filter = argc > 3 ? argv[3] : L"";
  // Without the variable g_trace stays empty, and the beep case stops at its first check and
  // starts no program.
  if (const wchar_t* trace = _wgetenv(L"VELMORA_E2E_TRACE")) g_trace = trace;
  const std::vector<Case> cases = {
      {"setup state: window, controls, black client area, first focus", SetupState},
      {"keyboard: Tab, Shift+Tab and Enter on the start button", TabOrderAndEnter},
      {"launch request: started maximized or minimized as asked", LaunchRequestIsHonoured},
      {"hint: shown after 500 ms on an entry, hidden after 2500 ms", HintOnAnEntry},
      {"entry conversion through the window", EntryConversionThroughTheWindow},
      {"failed start: the error box while the timers run", FailedStartShowsTheErrorBox},
      {"show: controls hidden, maximized, snow builds up, repaint clears, close ends", ShowStartsAndSnowBuildsUp},
      {"show with a count of 0 draws nothing", ZeroDotsDrawNothing},
      {"many dots a tick: the black area fills, the controls stay untouched", ManyDotsAreClippedOutOfTheControls},
      {"help box: caption, text, owner, no icon, one OK", HelpBox},
      {"beep: the default alert at its period, none at 0, 500 ms after a failed start", BeepsAtTheirPeriod},
  };
  // Exit codes: 0 when RunCases returns zero, 1 when it does not, and 2 above for missing
  // arguments.
  return RunCases(cases, filter) ? 1 : 0;
}
