// The program under test from outside its process: starting it, its
// windows, boxes, hint and icon, the screen's pixels, and its end.
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Agent.h"

namespace agent {

namespace {

struct Program {
  PROCESS_INFORMATION pi = {};
  HWND main = nullptr;
};
std::map<DWORD, Program> g_programs;

Program& Of(const Request& r) {
  auto it = g_programs.find((DWORD)r.Num("pid"));
  if (it == g_programs.end()) throw Fail{"no program of the agent has that pid"};
  return it->second;
}

bool Running(const Program& p) { return WaitForSingleObject(p.pi.hProcess, 0) == WAIT_TIMEOUT; }

// The visible top-level windows of process pid, front first.
struct TopLevelArgs {
  DWORD pid;
  const wchar_t* cls;
  std::vector<HWND> found;
};
BOOL CALLBACK AddTopLevel(HWND h, LPARAM lp) {
  auto* a = reinterpret_cast<TopLevelArgs*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  if (pid == a->pid && IsWindowVisible(h) && (!a->cls || ClassOf(h) == a->cls)) a->found.push_back(h);
  return TRUE;
}
std::vector<HWND> TopLevels(DWORD pid, const wchar_t* cls) {
  TopLevelArgs a{pid, cls, {}};
  EnumWindows(AddTopLevel, (LPARAM)&a);
  return a.found;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
}

RECT ScreenRect(HWND h) {
  RECT r = {};
  GetWindowRect(h, &r);
  return r;
}

RECT ClientScreenRect(HWND h) {
  RECT r = {};
  GetClientRect(h, &r);
  MapWindowPoints(h, HWND_DESKTOP, (POINT*)&r, 2);
  return r;
}

// The screen's pixels in r as 0x00RRGGBB, rows top down.
std::vector<DWORD> Pixels(const RECT& r) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  std::vector<DWORD> out;
  if (w <= 0 || h <= 0) return out;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const DWORD* dib = static_cast<const DWORD*>(bits);
  out.assign(dib, dib + (size_t)w * h);
  for (DWORD& p : out) p &= 0xFFFFFF;
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return out;
}

// Wine's density setting for the programs started from now on.
void SetLogPixels(DWORD perInch) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    throw Fail{"the desktop settings do not open"};
  const LONG rc = RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, (const BYTE*)&perInch, sizeof perInch);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) throw Fail{"LogPixels cannot be set"};
}

// The environment with WINEDEBUG replaced.
std::wstring EnvironmentWith(const std::wstring& wineDebug) {
  std::wstring env;
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* p = block; *p; p += wcslen(p) + 1)
    if (_wcsnicmp(p, L"WINEDEBUG=", 10) != 0) env.append(p).push_back(L'\0');
  FreeEnvironmentStringsW(block);
  env.append(L"WINEDEBUG=").append(wineDebug).push_back(L'\0');
  env.push_back(L'\0');
  return env;
}

// The program's form: its visible top-level window that is no box or hint.
HWND FormOf(DWORD pid) {
  for (HWND h : TopLevels(pid, nullptr)) {
    const std::wstring cls = ClassOf(h);
    if (cls != L"#32770" && cls != L"tooltips_class32") return h;
  }
  return nullptr;
}

// The middles of the buttons of the window's frame, from its top right
// corner, found at start by asking the window what each point of its
// caption's middle row is: they keep those places when it is maximized,
// and a busy program need not answer later.
struct FrameButtons {
  POINT close = {-1, -1}, maximize = {-1, -1}, minimize = {-1, -1};
};
std::map<DWORD, FrameButtons> g_buttons;

FrameButtons FindFrameButtons(HWND main) {
  FrameButtons b;
  const RECT f = ScreenRect(main), c = ClientScreenRect(main);
  const long y = (f.top + (f.bottom - c.bottom) + c.top) / 2;
  long first[3] = {-1, -1, -1}, last[3] = {-1, -1, -1};
  const LRESULT kinds[3] = {HTCLOSE, HTMAXBUTTON, HTMINBUTTON};
  for (long x = f.right - 1; x >= f.left; --x) {
    DWORD_PTR hit = 0;
    if (!SendMessageTimeoutW(main, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 1000, &hit)) break;
    for (int k = 0; k < 3; ++k)
      if ((LRESULT)hit == kinds[k]) {
        if (last[k] < 0) last[k] = x;
        first[k] = x;
      }
  }
  POINT* points[3] = {&b.close, &b.maximize, &b.minimize};
  for (int k = 0; k < 3; ++k)
    if (first[k] >= 0) *points[k] = POINT{f.right - (first[k] + last[k]) / 2, y - f.top};
  return b;
}

void Start(const Request& r, Obj& out) {
  SetLogPixels((DWORD)r.Num("perInch", 96));
  const std::wstring exe = Wide(r.Str("exe")), log = Wide(r.Str("log"));
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  HANDLE logFile = CreateFileW(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (logFile == INVALID_HANDLE_VALUE) throw Fail{"cannot make the program's log " + r.Str("log")};
  HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = nul;
  si.hStdOutput = si.hStdError = logFile;
  const int show = (int)r.Num("show", -1);
  if (show >= 0) {
    si.dwFlags |= STARTF_USESHOWWINDOW;
    si.wShowWindow = (WORD)show;
  }
  std::wstring env = EnvironmentWith(Wide(r.Str("debug", "-all")));
  std::wstring cmd = L"\"" + exe + L"\"";
  Program p;
  const BOOL made = CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                   env.data(), nullptr, &si, &p.pi);
  CloseHandle(logFile);
  if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
  if (!made) throw Fail{"cannot start " + r.Str("exe") + " (error " + std::to_string(GetLastError()) + ")"};
  CloseHandle(p.pi.hThread);
  p.pi.hThread = nullptr;
  g_programs[p.pi.dwProcessId] = p;
  Program& q = g_programs[p.pi.dwProcessId];
  WaitForInputIdle(q.pi.hProcess, 15000);
  // Up: its form shows its five controls.
  const bool up = WaitFor([&] {
    q.main = FormOf(q.pi.dwProcessId);
    if (!q.main) return false;
    int shown = 0;
    for (HWND c : Children(q.main)) shown += IsWindowVisible(c) != FALSE;
    return shown >= 5;
  }, 15000);
  out.Int("pid", q.pi.dwProcessId);
  if (!up) {
    DWORD code = 0;
    GetExitCodeProcess(q.pi.hProcess, &code);
    out.Bool("up", false).Int("status", code == STILL_ACTIVE ? -1 : (long long)code);
    return;
  }
  if (!IsIconic(q.main) && !IsZoomed(q.main)) g_buttons[q.pi.dwProcessId] = FindFrameButtons(q.main);
  // It takes keys once it is the active window (not when asked to start minimized).
  if (!IsIconic(q.main)) WaitFor([&] { return GetForegroundWindow() == q.main; }, 3000);
  out.Bool("up", true).Int("main", (long long)(INT_PTR)q.main);
}

void Window(const Request& r, Obj& out) {
  const Program& p = Of(r);
  RECT work = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const char* state = IsIconic(p.main) ? "minimized" : IsZoomed(p.main) ? "maximized" : "normal";
  out.Raw("frame", RectJson(ScreenRect(p.main)))
      .Raw("client", RectJson(ClientScreenRect(p.main)))
      .Str("caption", Utf8(TextOf(p.main)))
      .Str("state", state)
      .Raw("screen", RectJson(work))
      .Bool("enabled", IsWindowEnabled(p.main) != FALSE)
      .Bool("foreground", GetForegroundWindow() == p.main);
}

std::string ControlJson(HWND c) {
  return Obj()
      .Int("hwnd", (long long)(INT_PTR)c)
      .Str("cls", Utf8(ClassOf(c)))
      .Raw("rect", RectJson(ScreenRect(c)))
      .Str("text", Utf8(TextOf(c)))
      .Bool("visible", IsWindowVisible(c) != FALSE)
      .Bool("glyph", ClassOf(c) == L"Button" && SendMessageW(c, BM_GETIMAGE, IMAGE_ICON, 0) != 0)
      .Text();
}

void Controls(const Request& r, Obj& out) {
  const Program& p = Of(r);
  std::string list = "[";
  for (HWND c : Children(p.main)) {
    if (list.size() > 1) list += ',';
    list += ControlJson(c);
  }
  out.Raw("controls", list + "]");
}

HWND FocusOf(const Program& p) {
  GUITHREADINFO gti = {};
  gti.cbSize = sizeof gti;
  GetGUIThreadInfo(GetWindowThreadProcessId(p.main, nullptr), &gti);
  return gti.hwndFocus;
}

void Focus(const Request& r, Obj& out) {
  const Program& p = Of(r);
  HWND f = FocusOf(p);
  HWND root = f ? GetAncestor(f, GA_ROOT) : nullptr;
  out.Int("hwnd", (long long)(INT_PTR)f)
      .Bool("inBox", root && root != p.main && ClassOf(root) == L"#32770")
      .Str("text", f ? Utf8(TextOf(f)) : "");
}

// A box's text as it is held, with each line break (CR LF, LF CR, LF) as LF.
std::wstring Lines(const std::wstring& s) {
  std::wstring out;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((s[i] == L'\r' && i + 1 < s.size() && s[i + 1] == L'\n') || (s[i] == L'\n' && i + 1 < s.size() && s[i + 1] == L'\r')) {
      out += L'\n';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Red pixels in the rectangle of the screen: a stop sign is red.
size_t RedPixels(const RECT& r) {
  size_t n = 0;
  for (DWORD c : Pixels(r)) n += (c >> 16 & 255) > 150 && (c >> 8 & 255) < 100 && (c & 255) < 100;
  return n;
}

// A box's text that scrolls inside it: a control with a vertical scroll
// bar that answers as a multiline edit does.
bool Scrolls(HWND text) { return (GetWindowLongW(text, GWL_STYLE) & WS_VSCROLL) != 0; }

std::string BoxJson(const Program& p, HWND box) {
  HWND focus = FocusOf(p);
  std::string buttons = "[";
  std::string icon = "none";
  for (HWND c : Children(box)) {
    if (!IsWindowVisible(c)) continue;
    const std::wstring cls = ClassOf(c);
    if (cls == L"Button") {
      std::wstring name;
      for (wchar_t ch : TextOf(c))
        if (ch != L'&') name += ch;
      if (buttons.size() > 1) buttons += ',';
      const RECT br = ScreenRect(c);
      buttons += Obj()
                     .Str("name", Utf8(name))
                     .Int("x", br.left).Int("y", br.top).Int("w", br.right - br.left).Int("h", br.bottom - br.top)
                     .Bool("focused", c == focus)
                     .Text();
    } else if (cls == L"Static" && (GetWindowLongW(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
               SendMessageW(c, STM_GETICON, 0, 0) != 0) {
      icon = RedPixels(ScreenRect(c)) > 50 ? "stop" : "other";
    }
  }
  HWND text = GetDlgItem(box, 0xFFFF);
  return Obj()
      .Bool("scrolls", text && Scrolls(text))
      .Raw("textRect", RectJson(text ? ClientScreenRect(text) : RECT{}))
      .Int("hwnd", (long long)(INT_PTR)box)
      .Str("caption", Utf8(TextOf(box)))
      .Str("text", text ? Utf8(Lines(TextOf(text))) : "")
      .Str("icon", icon)
      .Raw("buttons", buttons + "]")
      .Raw("frame", RectJson(ScreenRect(box)))
      .Bool("modal", !IsWindowEnabled(p.main))
      .Bool("owned", GetWindow(box, GW_OWNER) == p.main)
      .Text();
}

void Boxes(const Request& r, Obj& out) {
  const Program& p = Of(r);
  std::string list = "[";
  for (HWND b : TopLevels(p.pi.dwProcessId, L"#32770")) {
    if (list.size() > 1) list += ',';
    list += BoxJson(p, b);
  }
  out.Raw("boxes", list + "]");
}

// The lines a box's text control shows: it wraps its text at its width in
// the message font, greedily, so a prefix of the text has as many lines as
// the text up to there. The line that the prefix's last character starts.
struct Wrap {
  HDC dc;
  int width;
  UINT flags;
  int Lines(const std::wstring& s, size_t n, int lineHeight) {
    RECT rc = {0, 0, width, 0};
    DrawTextW(dc, s.c_str(), (int)n, &rc, flags | DT_CALCRECT);
    return lineHeight ? (rc.bottom + lineHeight - 1) / lineHeight : 0;
  }
};

// The first or last line of a text that scrolls, where it shows now (null
// where it is scrolled out of sight), from the lines the control itself
// reports; measured in the message font.
void ScrolledLine(const Request& r, HWND text, const std::wstring& s, Obj& out) {
  auto ask = [&](UINT msg, WPARAM wp) {
    DWORD_PTR v = 0;
    SendMessageTimeoutW(text, msg, wp, 0, SMTO_ABORTIFHUNG, 5000, &v);
    return (size_t)v;
  };
  const size_t lines = ask(EM_GETLINECOUNT, 0), first = ask(EM_GETFIRSTVISIBLELINE, 0);
  const size_t line = r.Str("which") == "last" && lines ? lines - 1 : 0;
  const size_t start = std::min(ask(EM_LINEINDEX, line), s.size());
  const std::wstring shown = s.substr(start, std::min(ask(EM_LINELENGTH, start), s.size() - start));
  NONCLIENTMETRICSW m = {};
  m.cbSize = sizeof m;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontIndirectW(&m.lfMessageFont);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  SIZE size = {};
  GetTextExtentPoint32W(dc, shown.c_str(), (int)shown.size(), &size);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  const RECT client = ClientScreenRect(text);
  const size_t visible = tm.tmHeight > 0 ? (size_t)(client.bottom - client.top) / tm.tmHeight : 0;
  std::string rect = "null";
  if (line >= first && line < first + visible) {
    RECT where = client;
    where.top += (LONG)(line - first) * tm.tmHeight;
    where.bottom = where.top + tm.tmHeight;
    where.right = std::min<LONG>(where.left + size.cx, client.right);
    rect = RectJson(where);
  }
  out.Str("text", Utf8(Lines(shown))).Raw("rect", rect).Int("lines", (long long)lines).Int("firstShown", (long long)first);
}

void BoxLine(const Request& r, Obj& out) {
  HWND box = (HWND)(INT_PTR)r.Num("hwnd");
  HWND text = GetDlgItem(box, 0xFFFF);
  if (!IsWindow(box) || !text) throw Fail{"that box is not open"};
  const std::wstring s = TextOf(text);
  if (Scrolls(text)) return ScrolledLine(r, text, s, out);
  NONCLIENTMETRICSW m = {};
  m.cbSize = sizeof m;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontIndirectW(&m.lfMessageFont);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  const int lineHeight = tm.tmHeight;
  RECT client;
  GetClientRect(text, &client);
  UINT flags = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS;
  if (GetWindowLongW(text, GWL_STYLE) & SS_NOPREFIX) flags |= DT_NOPREFIX;
  Wrap wrap{dc, client.right, flags};
  const bool last = r.Str("which") == "last";
  const int total = wrap.Lines(s, s.size(), lineHeight);
  const int line = last ? total : 1;
  // The first character on line `line`: the least n at which the prefix
  // of n characters has that many lines.
  size_t start = 0, end = s.size();
  if (line > 1) {
    size_t lo = 1, hi = s.size();
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      if (wrap.Lines(s, mid, lineHeight) >= line) hi = mid;
      else lo = mid + 1;
    }
    start = lo - 1;
    // A word that went to the next line goes whole.
    const size_t space = start > 0 ? s.find_last_of(L" \n", start - 1) : std::wstring::npos;
    if (start > 0 && s[start - 1] != L' ' && s[start - 1] != L'\n' && space != std::wstring::npos) start = space + 1;
  }
  if (!last) {
    size_t lo = 1, hi = s.size();
    while (lo < hi) {
      const size_t mid = (lo + hi + 1) / 2;
      if (wrap.Lines(s, mid, lineHeight) <= 1) lo = mid;
      else hi = mid - 1;
    }
    end = lo;
    if (end < s.size() && s[end] != L' ' && s[end] != L'\n') {
      const size_t space = s.find_last_of(L" \n", end - 1);
      if (space != std::wstring::npos && space > 0) end = space;
    }
    const size_t nl = s.find_first_of(L"\r\n");
    if (nl != std::wstring::npos && nl < end) end = nl;
  }
  std::wstring shown = s.substr(start, end - start);
  RECT rc = {0, 0, client.right, 0};
  DrawTextW(dc, shown.c_str(), (int)shown.size(), &rc, flags | DT_CALCRECT);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  RECT where = ClientScreenRect(text);
  where.top += (line - 1) * lineHeight;
  where.bottom = where.top + lineHeight;
  where.right = where.left + rc.right;
  out.Str("text", Utf8(Lines(shown))).Raw("rect", RectJson(where)).Int("lines", total);
}

void Hint(const Request& r, Obj& out) {
  const Program& p = Of(r);
  for (HWND tip : TopLevels(p.pi.dwProcessId, L"tooltips_class32")) {
    out.Raw("hint", Obj().Str("text", Utf8(TextOf(tip))).Raw("rect", RectJson(ScreenRect(tip))).Text());
    return;
  }
  out.Raw("hint", "null");
}

void Capture(const Request& r, Obj& out) {
  RECT rc;
  if (r.Has("w")) {
    rc.left = (LONG)r.Num("x"), rc.top = (LONG)r.Num("y");
    rc.right = rc.left + (LONG)r.Num("w"), rc.bottom = rc.top + (LONG)r.Num("h");
  } else {
    rc = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  const std::vector<DWORD> px = Pixels(rc);
  out.Raw("rect", RectJson(rc)).Str("bgrx", Base64((const unsigned char*)px.data(), px.size() * 4));
}

void Now(const Request&, Obj& out) { out.Int("now", GetTickCount()); }

void Exit(const Request& r, Obj& out) {
  const Program& p = Of(r);
  const DWORD ms = (DWORD)r.Num("ms", 0);
  WaitFor([&] { return !Running(p); }, ms);
  DWORD code = STILL_ACTIVE;
  if (!Running(p)) GetExitCodeProcess(p.pi.hProcess, &code);
  if (code == STILL_ACTIVE) out.Raw("status", "null");
  else out.Int("status", code);
}

void End(const Request& r, Obj& out) {
  auto it = g_programs.find((DWORD)r.Num("pid"));
  if (it == g_programs.end()) return;
  Program& p = it->second;
  bool killed = false;
  if (Running(p)) {
    PostMessageW(p.main, WM_CLOSE, 0, 0);
    if (!WaitFor([&] { return !Running(p); }, 1500)) {
      TerminateProcess(p.pi.hProcess, 99);
      WaitForSingleObject(p.pi.hProcess, 3000);
      killed = true;
    }
  }
  CloseHandle(p.pi.hProcess);
  g_programs.erase(it);
  out.Bool("killed", killed);
}

// Waits until the program has handled what was sent to it so far.
void Sync(const Request& r, Obj& out) {
  const Program& p = Of(r);
  DWORD_PTR res = 0;
  const bool answers = SendMessageTimeoutW(p.main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &res) != 0;
  WaitForInputIdle(p.pi.hProcess, 1000);
  out.Bool("answers", answers);
}

BOOL CALLBACK AddGroup(HMODULE, LPCWSTR, LPWSTR n, LONG_PTR lp) {
  reinterpret_cast<std::vector<std::wstring>*>(lp)->push_back(IS_INTRESOURCE(n) ? L"#" + std::to_wstring((ULONG_PTR)n)
                                                                                 : std::wstring(n));
  return TRUE;
}

// An icon of the program's resources at size x size, drawn as the system
// draws an icon: its colours (0x00RRGGBB) and opacity (0-255) a pixel.
struct Drawn {
  std::vector<DWORD> colour;
  std::vector<int> alpha;
};
bool DrawResourceIcon(HMODULE module, const std::wstring& group, int size, Drawn& d) {
  HRSRC g = FindResourceW(module, group.c_str(), RT_GROUP_ICON);
  if (!g) return false;
  BYTE* dir = (BYTE*)LockResource(LoadResource(module, g));
  const int id = LookupIconIdFromDirectoryEx(dir, TRUE, size, size, 0);
  HRSRC i = id ? FindResourceW(module, MAKEINTRESOURCEW(id), RT_ICON) : nullptr;
  if (!i) return false;
  HICON icon = CreateIconFromResourceEx((BYTE*)LockResource(LoadResource(module, i)), SizeofResource(module, i), TRUE,
                                        0x00030000, size, size, 0);
  if (!icon) return false;
  std::vector<DWORD> on[2];
  for (int white = 0; white < 2; ++white) {
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = size;
    bi.bmiHeader.biHeight = -size;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT all = {0, 0, size, size};
    FillRect(mem, &all, (HBRUSH)GetStockObject(white ? WHITE_BRUSH : BLACK_BRUSH));
    DrawIconEx(mem, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    GdiFlush();
    on[white].assign((DWORD*)bits, (DWORD*)bits + size * size);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
  }
  DestroyIcon(icon);
  d.colour.resize(size * size);
  d.alpha.resize(size * size);
  for (int k = 0; k < size * size; ++k) {
    const DWORD b = on[0][k] & 0xFFFFFF, w = on[1][k] & 0xFFFFFF;
    const int a = 255 - ((int)(w >> 8 & 255) - (int)(b >> 8 & 255));
    d.alpha[k] = a < 0 ? 0 : a > 255 ? 255 : a;
    d.colour[k] = b;
  }
  return true;
}

// Whether the opaque pixels of d show somewhere in the picture p of the
// rectangle r of the screen.
bool ShowsIn(const std::vector<DWORD>& p, const RECT& r, const Drawn& d, int size) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  for (int y0 = 0; y0 + size <= h; ++y0)
    for (int x0 = 0; x0 + size <= w; ++x0) {
      bool same = true;
      for (int k = 0; k < size * size && same; ++k)
        if (d.alpha[k] == 255 && p[(y0 + k / size) * w + x0 + k % size] != d.colour[k]) same = false;
      if (same) return true;
    }
  return false;
}

// The window's icon. An icon handle of another process can be neither read
// nor drawn under Wine, so the icon is found where the system draws it, in
// the window's caption: the program's icon resource whose small picture
// shows there is the window's icon, and its 32x32 picture is the answer,
// colours and opacity.
void Icon(const Request& r, Obj& out) {
  const Program& p = Of(r);
  HMODULE module = LoadLibraryExW(Wide(r.Str("exe")).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) throw Fail{"cannot read the program's resources"};
  std::vector<std::wstring> groups;
  EnumResourceNamesW(module, RT_GROUP_ICON, AddGroup, (LONG_PTR)&groups);
  const RECT f = ScreenRect(p.main), c = ClientScreenRect(p.main);
  const RECT caption = {f.left, f.top, f.left + (c.top - f.top) * 2 + 8, c.top};
  const std::vector<DWORD> shown = Pixels(caption);
  std::string answer = "null";
  for (const std::wstring& g : groups) {
    bool found = false;
    for (int size : {16, 20, 24, 32}) {
      Drawn small;
      if (size <= c.top - f.top && DrawResourceIcon(module, g, size, small) && ShowsIn(shown, caption, small, size)) {
        found = true;
        break;
      }
    }
    Drawn big;
    if (!found || !DrawResourceIcon(module, g, 32, big)) continue;
    std::vector<unsigned char> rgba(32 * 32 * 4);
    for (int k = 0; k < 32 * 32; ++k) {
      const int a = big.alpha[k];
      for (int ch = 0; ch < 3; ++ch) {
        const int v = big.colour[k] >> (16 - 8 * ch) & 255;
        rgba[k * 4 + ch] = (unsigned char)(a > 0 ? std::min(255, (v * 255 + a / 2) / a) : 0);
      }
      rgba[k * 4 + 3] = (unsigned char)a;
    }
    answer = Obj().Str("group", Utf8(g)).Str("rgba", Base64(rgba.data(), rgba.size())).Text();
    break;
  }
  FreeLibrary(module);
  out.Raw("icon", answer);
}

// A click notice sent to the form that names a window that is no button of
// it: a window of the agent whose user data is 0x10, or the form itself.
void Notice(const Request& r, Obj& out) {
  const Program& p = Of(r);
  HWND named = p.main;
  if (r.Str("names") == "foreign") {
    named = OwnWindow();
    SetWindowLongPtrW(named, GWLP_USERDATA, 0x10);
  }
  DWORD_PTR res = 0;
  SendMessageTimeoutW(p.main, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), (LPARAM)named, SMTO_ABORTIFHUNG, 3000, &res);
  out.Bool("running", Running(p));
}

// What the system does to the window on its own: a close request (as a task
// list sends), or a command of the window menu.
void Post(const Request& r, Obj& out) {
  const Program& p = Of(r);
  const std::string what = r.Str("what");
  BOOL sent = FALSE;
  if (what == "close") sent = PostMessageW(p.main, WM_CLOSE, 0, 0);
  else if (what == "restore") sent = PostMessageW(p.main, WM_SYSCOMMAND, SC_RESTORE, 0);
  else if (what == "minimize") sent = PostMessageW(p.main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  else throw Fail{"no such request: " + what};
  out.Bool("sent", sent != FALSE);
}

void FrameButton(const Request& r, Obj& out) {
  const Program& p = Of(r);
  const std::string what = r.Str("what");
  auto it = g_buttons.find(p.pi.dwProcessId);
  if (it == g_buttons.end()) it = g_buttons.emplace(p.pi.dwProcessId, FindFrameButtons(p.main)).first;
  const POINT at = what == "close" ? it->second.close : what == "maximize" ? it->second.maximize : it->second.minimize;
  if (at.x < 0) throw Fail{"the window's frame shows no " + what + " button"};
  const RECT f = ScreenRect(p.main);
  out.Int("x", f.right - at.x).Int("y", f.top + at.y);
}

}  // namespace

const OpEntry kProgramOps[] = {
    {"start", Start},   {"window", Window}, {"controls", Controls}, {"focus", Focus},
    {"boxes", Boxes},   {"boxLine", BoxLine}, {"hint", Hint},       {"capture", Capture},
    {"now", Now},       {"exit", Exit},     {"end", End},           {"sync", Sync},
    {"icon", Icon},     {"notice", Notice}, {"post", Post},         {"frameButton", FrameButton},
    {nullptr, nullptr},
};

}  // namespace agent

void EndPrograms() {
  using namespace agent;
  for (auto& [pid, p] : g_programs) {
    if (Running(p)) TerminateProcess(p.pi.hProcess, 99);
    CloseHandle(p.pi.hProcess);
  }
  g_programs.clear();
}
