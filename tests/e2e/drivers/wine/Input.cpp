// What a user does: the pointer, keys, the clipboard, and which window is
// active. Real input, through SendInput, to whatever window has it.
#include <windows.h>

#include <string>
#include <vector>

#include "Agent.h"

namespace agent {

namespace {

void Send(std::vector<INPUT> in) {
  if (in.empty()) return;
  if (SendInput((UINT)in.size(), in.data(), sizeof(INPUT)) != in.size()) throw Fail{"the input was not taken"};
}

INPUT Key(WORD vk, bool up, wchar_t unicode = 0) {
  INPUT i = {};
  i.type = INPUT_KEYBOARD;
  i.ki.wVk = unicode ? 0 : vk;
  i.ki.wScan = unicode ? unicode : (WORD)MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
  i.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (unicode ? KEYEVENTF_UNICODE : 0);
  if (!unicode && (vk == VK_END || vk == VK_HOME || vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT ||
                   vk == VK_DELETE || vk == VK_INSERT || vk == VK_PRIOR || vk == VK_NEXT))
    i.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  return i;
}

// The key strokes of one character: its key with Shift where the keyboard
// has it, else the character itself.
void AddChar(std::vector<INPUT>& in, wchar_t ch) {
  if (ch == L'\n') {
    in.push_back(Key(VK_RETURN, false));
    in.push_back(Key(VK_RETURN, true));
    return;
  }
  if (ch == L'\t') {
    in.push_back(Key(VK_TAB, false));
    in.push_back(Key(VK_TAB, true));
    return;
  }
  const SHORT scan = ch < 0x80 ? VkKeyScanW(ch) : -1;
  if (scan != -1 && (scan >> 8 & ~1) == 0) {
    const bool shift = scan >> 8 & 1;
    if (shift) in.push_back(Key(VK_SHIFT, false));
    in.push_back(Key(scan & 0xFF, false));
    in.push_back(Key(scan & 0xFF, true));
    if (shift) in.push_back(Key(VK_SHIFT, true));
    return;
  }
  in.push_back(Key(0, false, ch));
  in.push_back(Key(0, true, ch));
}

// Sends the strokes a few at a time, so that the program's queue takes them
// in their order, then lets the desktop deliver them.
void SendPaced(const std::vector<INPUT>& in) {
  for (size_t i = 0; i < in.size(); i += 16) {
    Send(std::vector<INPUT>(in.begin() + i, in.begin() + std::min(in.size(), i + 16)));
    Pause(2);
  }
  Pause(20);
}

// A pointer event at x, y on the screen: every event of a click carries its
// place, so that a late motion from the desktop cannot move the press.
INPUT PointerAt(int x, int y, DWORD flags) {
  INPUT i = {};
  i.type = INPUT_MOUSE;
  i.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
  i.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
  i.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  return i;
}

void MoveTo(int x, int y) {
  SetCursorPos(x, y);
  Send({PointerAt(x, y, 0)});
}

// Waits until the pointer rests at x, y, moving it there again while not.
void SettleAt(int x, int y) {
  for (int waited = 0; waited < 1000; waited += 10) {
    POINT at = {};
    if (GetCursorPos(&at) && at.x == x && at.y == y) return;
    MoveTo(x, y);
    Pause(10);
  }
}

// Whether the window at x, y is a hint (a tooltip) of some program.
bool IsHintAt(int x, int y) {
  wchar_t name[64] = {};
  HWND at = WindowFromPoint(POINT{x, y});
  return at && GetClassNameW(at, name, 64) && lstrcmpiW(name, L"tooltips_class32") == 0;
}

void Click(const Request& r, Obj& out) {
  const int x = (int)r.Num("x"), y = (int)r.Num("y");
  MoveTo(x, y);
  Pause(20);
  SettleAt(x, y);
  // A hint that showed where the pointer was goes when the program sees the
  // pointer move; a person's press comes after that, not onto the hint.
  for (int waited = 0; waited < 1000 && IsHintAt(x, y); waited += 10) Pause(10);
  Send({PointerAt(x, y, MOUSEEVENTF_LEFTDOWN)});
  Pause(30);
  Send({PointerAt(x, y, MOUSEEVENTF_LEFTUP)});
  Pause(30);
  out.Int("now", GetTickCount());
}

// The pointer comes to rest at x, y, moving there from a few pixels off.
void Move(const Request& r, Obj& out) {
  const int x = (int)r.Num("x"), y = (int)r.Num("y");
  MoveTo(x - 4, y - 3);
  Pause(40);
  MoveTo(x, y);
  out.Int("now", GetTickCount());
  Pause(10);
}

// A chord: virtual keys joined by '+', pressed in order and let go backwards.
void Keys(const Request& r, Obj& out) {
  const std::string chord = r.Str("vks");
  std::vector<WORD> vks;
  for (size_t at = 0; at < chord.size();) {
    size_t plus = chord.find('+', at);
    if (plus == std::string::npos) plus = chord.size();
    vks.push_back((WORD)std::stoi(chord.substr(at, plus - at)));
    at = plus + 1;
  }
  std::vector<INPUT> in;
  for (WORD vk : vks) in.push_back(Key(vk, false));
  for (size_t i = vks.size(); i-- > 0;) in.push_back(Key(vks[i], true));
  SendPaced(in);
  out.Int("now", GetTickCount());
}

void Type(const Request& r, Obj& out) {
  std::vector<INPUT> in;
  for (wchar_t ch : Wide(r.Str("text"))) AddChar(in, ch);
  SendPaced(in);
  out.Int("now", GetTickCount());
}

// The clipboard holds text, put there by the agent's process.
void Clipboard(const Request& r, Obj& out) {
  const std::wstring text = Wide(r.Str("text"));
  if (!WaitFor([] { return OpenClipboard(OwnWindow()) != FALSE; }, 2000)) throw Fail{"the clipboard does not open"};
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  wchar_t* p = static_cast<wchar_t*>(GlobalLock(mem));
  memcpy(p, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(mem);
  const bool set = SetClipboardData(CF_UNICODETEXT, mem) != nullptr;
  CloseClipboard();
  if (!set) throw Fail{"the clipboard takes no text"};
  out.Int("length", (long long)text.size());
}

// The user activates the agent's window (away) or the given one (back).
void Activate(const Request& r, Obj& out) {
  HWND w = r.Has("hwnd") ? (HWND)(INT_PTR)r.Num("hwnd") : OwnWindow();
  if (w == OwnWindow()) ShowWindow(w, SW_SHOWNORMAL);
  SetForegroundWindow(w);
  out.Bool("active", WaitFor([&] { return GetForegroundWindow() == w; }, 3000));
  Pause(50);
}

}  // namespace

const OpEntry kInputOps[] = {
    {"click", Click}, {"move", Move}, {"keys", Keys}, {"type", Type},
    {"clipboard", Clipboard}, {"activate", Activate}, {nullptr, nullptr},
};

}  // namespace agent
