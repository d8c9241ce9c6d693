// The program under test as the end-to-end cases see it: velmora.exe started
// in its own process, its main window and five controls found from outside,
// and the little the cases do to it (type, click, wait).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "common/Picture.h"

namespace e2e {

// Where things are, from the driver's command line and environment.
struct Paths {
  std::wstring exe;    // velmora.exe
  std::wstring shots;  // the screenshot folder, a Unix path
  std::wstring trace;  // the file Wine's debug output goes to; empty when there is none
};
extern Paths g_paths;

constexpr DWORD kWait = 10000;  // ms, the bound on every wait for the program

std::wstring ClassOf(HWND h);
std::wstring TextOf(HWND h);
void SetTextOf(HWND h, const std::wstring& text);
std::vector<HWND> ChildrenOf(HWND parent);
RECT RectInParent(HWND child);
// A visible top-level window of process pid with that class (and caption,
// unless null), waited for up to timeout ms; null when none came.
HWND FindTopLevel(DWORD pid, const wchar_t* cls, const wchar_t* caption, DWORD timeout = kWait);

// The stored layout of the five controls, in the order Velmora::controls holds them.
struct Control {
  const char* name;
  const wchar_t* cls;
  int left, top, width, height;
  const wchar_t* text;
};
extern const Control kControls[5];
// A stored number of pixels on a screen of perInch pixels per inch: times
// perInch over 96, to the nearest pixel (a half up).
inline int Scaled(int stored, int perInch) { return (stored * perInch + 48) / 96; }
// The stored layout's five rectangles in a client area whose origin is at x, y.
std::vector<Rect> StoredControlRects(int x, int y);

// The running program: its process and its main window.
class Velmora {
 public:
  // wineDebug: a WINEDEBUG setting for the program alone, such as the relay
  // trace that logs its calls to the system. perInch: the screen's density
  // the program is expected to scale its controls' places to.
  explicit Velmora(WORD show = SW_SHOWDEFAULT, const wchar_t* wineDebug = nullptr, int perInch = 96);
  ~Velmora();
  Velmora(const Velmora&) = delete;
  Velmora& operator=(const Velmora&) = delete;

  HWND Button1() const { return controls[0]; }
  HWND Edit1() const { return controls[1]; }
  HWND Edit2() const { return controls[2]; }
  HWND BitBtn1() const { return controls[3]; }
  HWND Edit3() const { return controls[4]; }
  DWORD Pid() const { return pi_.dwProcessId; }
  HANDLE Process() const { return pi_.hProcess; }
  bool Running() const { return WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }

  std::vector<RECT> ControlScreenRects() const;  // where the five controls are on the screen
  HWND Focus() const;  // the focus of the program's GUI thread
  std::string NameOf(HWND h) const;  // "Edit2", "the form", "no window" or the handle
  void Type(const std::wstring& e1, const std::wstring& e2, const std::wstring& e3);
  // Posted, so that a box the click opens does not block the driver.
  void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }
  HWND WaitForBox(const wchar_t* caption) { return FindTopLevel(Pid(), L"#32770", caption); }
  bool WaitMaximized();
  // Waits for the program to handle everything posted so far; false when it
  // did not answer.
  bool Sync();

  HWND main = nullptr;
  std::vector<HWND> controls;

 private:
  [[noreturn]] void Abandon(const std::string& why);  // ends the program started, then throws

  PROCESS_INFORMATION pi_ = {};
};

// Checks that the window is in its setup state: every control shows, normal size.
void ExpectSetupState(Velmora& v);

}  // namespace e2e
