// Starting velmora.exe and finding its windows from outside its process.
#include "Program.h"

#include <cwchar>
#include <stdexcept>

#include "Harness.h"

namespace e2e {

// Starts the program, finds its main window by process id, class and caption, and identifies its
// controls by class and position. The constructor fills the control list in the order of this
// table, and the accessors, NameOf and ExpectSetupState index by that order, so they must stay in
// step. Texts are read and set by messages with a timeout, so a hung program does not hang the
// driver there.
const Control kControls[5] = {
    {"Button1", L"Button", 80, 80, 73, 25, L"Пуск"},
    {"Edit1", L"Edit", 8, 8, 145, 21, L""},
    {"Edit2", L"Edit", 8, 32, 145, 21, L""},
    {"BitBtn1", L"Button", 8, 80, 73, 25, L"Помощь"},
    {"Edit3", L"Edit", 8, 56, 145, 21, L""},
};

std::wstring ClassOf(HWND h) {
  wchar_t buf[64] = {};
  GetClassNameW(h, buf, 64);
  return buf;
}

std::wstring TextOf(HWND h) {
  wchar_t buf[1024] = {};
  DWORD_PTR len = 0;
  // GetWindowText would not fetch a control's text from another process, so the message is sent
  // directly. At most 1023 characters come back, and after a timeout len is still 0, giving an
  // empty string.
  SendMessageTimeoutW(h, WM_GETTEXT, 1024, (LPARAM)buf, SMTO_ABORTIFHUNG, 2000, &len);
  return std::wstring(buf, len);
}

void SetTextOf(HWND h, const std::wstring& text) {
  DWORD_PTR r = 0;
  SendMessageTimeoutW(h, WM_SETTEXT, 0, (LPARAM)text.c_str(), SMTO_ABORTIFHUNG, 2000, &r);
}

std::vector<HWND> ChildrenOf(HWND parent) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
}

RECT RectInParent(HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(child), (POINT*)&r, 2);
  return r;
}

namespace {

struct FindArgs {
  DWORD pid;
  const wchar_t* cls;
  const wchar_t* caption;  // null: any
  HWND found;
};

BOOL CALLBACK FindOne(HWND h, LPARAM lp) {
  auto* a = reinterpret_cast<FindArgs*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  // TRUE lets the enumeration go on, FALSE ends it at the first match. The caption is compared
  // last, so only windows that already match the rest get a message.
  if (pid != a->pid || !IsWindowVisible(h) || ClassOf(h) != a->cls) return TRUE;
  if (a->caption && TextOf(h) != a->caption) return TRUE;
  a->found = h;
  return FALSE;
}

}  // namespace

HWND FindTopLevel(DWORD pid, const wchar_t* cls, const wchar_t* caption, DWORD timeout) {
  FindArgs a{pid, cls, caption, nullptr};
  WaitFor([&] {
    a.found = nullptr;
    EnumWindows(FindOne, (LPARAM)&a);
    return a.found != nullptr;
  }, timeout);
  return a.found;
}

std::vector<Rect> StoredControlRects(int x, int y) {
  std::vector<Rect> out;
  for (const Control& k : kControls) out.push_back(Rect{x + k.left, y + k.top, k.width, k.height});
  return out;
}

Velmora::Velmora(WORD show, const wchar_t* wineDebug, int perInch) {
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  if (show != SW_SHOWDEFAULT) {
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = show;
  }
  std::wstring env;
  if (wineDebug) {
    wchar_t* block = GetEnvironmentStringsW();
    // Each entry ends in a null, and an empty one ends the block. An inherited WINEDEBUG entry is
    // dropped so that the appended one is the only one.
    for (const wchar_t* p = block; *p; p += wcslen(p) + 1)
      if (_wcsnicmp(p, L"WINEDEBUG=", 10) != 0) env.append(p).push_back(L'\0');
    FreeEnvironmentStringsW(block);
    env.append(L"WINEDEBUG=").append(wineDebug).push_back(L'\0');
    env.push_back(L'\0');
  }
  const std::wstring& exe = g_paths.exe;
  // CreateProcessW may write to the command line, so it gets a buffer of its own.
  std::wstring cmd = L"\"" + exe + L"\"";
  if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE,
                      wineDebug ? CREATE_UNICODE_ENVIRONMENT : 0,
                      wineDebug ? env.data() : nullptr, nullptr, &si, &pi_))
    throw std::runtime_error("cannot start " + Utf8(exe));
  WaitForInputIdle(pi_.hProcess, kWait);
  main = FindTopLevel(pi_.dwProcessId, L"VelmoraForm", L"Velmora 1.0");
  if (!main) Abandon("the main window did not appear");
  // The table is the outer loop, so the controls come out in its order whatever the order of the
  // windows.
  for (const Control& c : kControls)
    for (HWND h : ChildrenOf(main)) {
      RECT r = RectInParent(h);
      // At 120 pixels per inch Edit3's top of 56 is expected at (56 * 120 + 48) / 96 = 70.
      if (ClassOf(h) == c.cls && r.left == Scaled(c.left, perInch) && r.top == Scaled(c.top, perInch))
        controls.push_back(h);
    }
  // The accessors index up to 4 without a check, so a shorter list must not get past here.
  if (controls.size() != 5) Abandon("the five controls are not where they belong");
}

void Velmora::Abandon(const std::string& why) {
  // No destructor runs for an object whose constructor throws: the program
  // would stay, and with it the desktop that the driver runs in.
  TerminateProcess(pi_.hProcess, 99);
  // Termination is asynchronous, so this gives the process time to be gone.
  WaitForSingleObject(pi_.hProcess, 3000);
  CloseHandle(pi_.hThread);
  CloseHandle(pi_.hProcess);
  throw std::runtime_error(why);
}

Velmora::~Velmora() {
  if (Running()) {
    PostMessageW(main, WM_CLOSE, 0, 0);
    // A program that does not exit on the close message within 3 seconds is ended by force.
    if (WaitForSingleObject(pi_.hProcess, 3000) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 99);
  }
  CloseHandle(pi_.hThread);
  CloseHandle(pi_.hProcess);
}

std::vector<RECT> Velmora::ControlScreenRects() const {
  std::vector<RECT> out;
  for (HWND c : controls) {
    RECT r;
    GetWindowRect(c, &r);
    out.push_back(r);
  }
  return out;
}

HWND Velmora::Focus() const {
  GUITHREADINFO gti = {};
  gti.cbSize = sizeof(gti);
  GetGUIThreadInfo(pi_.dwThreadId, &gti);
  return gti.hwndFocus;
}

std::string Velmora::NameOf(HWND h) const {
  for (size_t i = 0; i < controls.size(); ++i)
    if (controls[i] == h) return kControls[i].name;
  if (h == main) return "the form";
  return h ? Show(h) : "no window";
}

void Velmora::Type(const std::wstring& e1, const std::wstring& e2, const std::wstring& e3) {
  SetTextOf(Edit1(), e1);
  SetTextOf(Edit2(), e2);
  SetTextOf(Edit3(), e3);
}

bool Velmora::WaitMaximized() { return WaitFor([&] { return IsZoomed(main) != FALSE; }, kWait); }

bool Velmora::Sync() {
  DWORD_PTR r;
  return SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kWait, &r) != 0;
}

void ExpectSetupState(Velmora& v) {
  for (size_t i = 0; i < v.controls.size(); ++i)
    CHECK(IsWindowVisible(v.controls[i]), std::string(kControls[i].name) + " is visible");
  CHECK(!IsZoomed(v.main), "the window keeps its size");
}

}  // namespace e2e
