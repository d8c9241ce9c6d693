// The conformance suite's driver for the Win32 backend, run under Wine in a
// virtual desktop (run.sh): the user's input through SendInput, the screen
// read back through the screen's device context (GetDC(0), with the
// end-to-end driver's capture, one BitBlt instead of a GetPixel a pixel), and
// the events run by the backend's own event loop, which the driver ends
// after a while with a quit message of its own.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "Driver.h"
#include "common/Capture.h"
#include "win32/Win32Native.h"

namespace conformance {

namespace {

using Clock = std::chrono::steady_clock;

// How long a hand holds a key or the button down, and rests between.
constexpr int kHoldMs = 30;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class Win32Driver;
Win32Driver* g_driver = nullptr;

LRESULT CALLBACK AwayProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd, msg, wp, lp); }

class Win32Driver final : public Driver {
 public:
  Win32Driver() { g_driver = this; }

  std::unique_ptr<ui::Platform> NewPlatform() override {
    platform_ = nullptr;
    auto p = ui::CreatePlatform();
    platform_ = p.get();
    return p;
  }

  // As a user does, clicks once the form shows at the point: a window just
  // made or moved may not be there yet.
  void Click(ui::Handle form, int x, int y) override {
    HWND hwnd = ui::NativeWindowOf(form);
    POINT pt{};
    const bool there = WaitFor([&] {
      pt = POINT{x, y};
      if (!ClientToScreen(hwnd, &pt)) return false;
      HWND under = WindowFromPoint(pt);
      return under == hwnd || IsChild(hwnd, under);
    }, 1000);
    if (!there) fprintf(stderr, "the form is not under (%d, %d); clicking there all the same\n", x, y);
    ClickAt(pt.x, pt.y);
  }

  void PressKey(Key key, char character) override {
    switch (key) {
      case Key::Tab: Tap(VK_TAB); break;
      case Key::ShiftTab: Tap(VK_TAB, true); break;
      case Key::Enter: Tap(VK_RETURN); break;
      case Key::Space: Tap(VK_SPACE); break;
      case Key::Character: {
        const SHORT vk = VkKeyScanW(static_cast<unsigned char>(character));
        if (vk == -1) return;
        Tap(LOBYTE(vk), (HIBYTE(vk) & 1) != 0);
        break;
      }
    }
  }

  // A plain window of the driver's own, which the backend knows nothing
  // of, takes the activation, as another program's would.
  void SwitchAway() override {
    if (!away_) {
      WNDCLASSW wc{};
      wc.lpfnWndProc = AwayProc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"ConformanceAway";
      wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
      RegisterClassW(&wc);
      away_ = CreateWindowExW(0, L"ConformanceAway", L"Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 500,
                              200, 150, nullptr, nullptr, wc.hInstance, nullptr);
    }
    ShowWindow(away_, SW_SHOWNORMAL);
    SetForegroundWindow(away_);
    WaitFor([&] { return GetForegroundWindow() == away_; }, 3000);
  }

  // The user clicks the middle of the form's caption.
  void SwitchBack(ui::Handle form) override {
    HWND hwnd = ui::NativeWindowOf(form);
    RECT r{};
    if (!GetWindowRect(hwnd, &r)) return;
    POINT client{0, 0};
    ClientToScreen(hwnd, &client);
    ClickAt((r.left + r.right) / 2, (r.top + client.y) / 2);
  }

  std::vector<ui::Rgb> Capture(ui::Handle form) override {
    HWND hwnd = ui::NativeWindowOf(form);
    std::vector<ui::Rgb> out;
    RECT rc{};
    if (!GetClientRect(hwnd, &rc)) return out;
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    const e2e::Capture shown = e2e::CaptureScreen(origin.x, origin.y, rc.right, rc.bottom);
    out.reserve(shown.pixels.size());
    // The capture holds 0x00RRGGBB; the seam's colours are 0x00BBGGRR.
    for (uint32_t p : shown.pixels) out.push_back((p >> 16 & 0xFF) | (p & 0xFF00) | (p & 0xFF) << 16);
    return out;
  }

  void RunEvents(int milliseconds) override {
    const auto start = Clock::now();
    for (double left = milliseconds; left > 0; left = milliseconds - MsSince(start)) RunSlice(static_cast<UINT>(left));
  }

  void Stall(int milliseconds) override { ::Sleep(static_cast<DWORD>(milliseconds)); }

  bool WaitFor(const std::function<bool()>& condition, int milliseconds) override {
    const auto start = Clock::now();
    for (;;) {
      if (condition()) return true;
      const double left = milliseconds - MsSince(start);
      if (left <= 0) return false;
      RunSlice(static_cast<UINT>(std::min(left, 10.0)));
    }
  }

  // An edit control's text ends at its first NUL, whether set, typed or pasted.
  bool EntriesHoldNul() override { return false; }

  void WhileNextBoxIsOpen(std::function<void()> whileOpen) override {
    whileOpen_ = std::move(whileOpen);
    boxesBefore_ = Boxes();
    // The box's own modal loop dispatches timers: the driver looks for the
    // box from one of its own.
    if (lookTimer_) KillTimer(nullptr, lookTimer_);
    lookTimer_ = SetTimer(nullptr, 0, 10, LookForBox);
  }

 private:
  // One run of the backend's event loop that the driver ends.
  struct Slice {
    UINT_PTR timer = 0;
    std::vector<HWND> boxes;  // the boxes open when it began
    bool ended = false;
  };

  // Runs the backend's event loop for about ms: a thread timer posts the quit
  // message that ends it (the backend's own Quit is left alone).
  void RunSlice(UINT ms) {
    if (!platform_) {
      Sleep(ms);
      return;
    }
    slices_.push_back(Slice{SetTimer(nullptr, 0, ms < 1 ? 1 : ms, EndSlice), Boxes()});
    platform_->RunEventLoop();
    KillTimer(nullptr, slices_.back().timer);
    // A loop that returned before its time (the backend was asked to quit)
    // leaves no quit message of the driver's behind.
    if (!slices_.back().ended) {
      MSG msg;
      PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
    slices_.pop_back();
  }

  // The quit message ends the innermost loop that reads messages. So a slice
  // ends only when its loop is that one: it is the innermost slice, and no box
  // has opened inside it (the box's own loop would read the quit and close it).
  static void CALLBACK EndSlice(HWND, UINT, UINT_PTR id, DWORD) {
    auto& slices = g_driver->slices_;
    if (slices.empty() || slices.back().timer != id || slices.back().ended) return;
    for (HWND box : Boxes())
      if (std::find(slices.back().boxes.begin(), slices.back().boxes.end(), box) == slices.back().boxes.end()) return;
    KillTimer(nullptr, id);
    slices.back().ended = true;
    PostQuitMessage(0);
  }

  static void CALLBACK LookForBox(HWND, UINT, UINT_PTR, DWORD) { g_driver->PollBox(); }

  // The message boxes of the driver's thread: all of them, or the ones that
  // show. A box's own loop runs before the box shows, so a run of the event
  // loop counts a box that does not show yet as open.
  static std::vector<HWND> Boxes(bool showing = false) {
    std::vector<HWND> out;
    EnumThreadWindows(GetCurrentThreadId(), showing ? AddIfShowingBox : AddIfBox, reinterpret_cast<LPARAM>(&out));
    return out;
  }
  static BOOL CALLBACK AddIfBox(HWND h, LPARAM boxes) {
    wchar_t cls[16] = {};
    GetClassNameW(h, cls, 16);
    if (wcscmp(cls, L"#32770") == 0) reinterpret_cast<std::vector<HWND>*>(boxes)->push_back(h);
    return TRUE;
  }
  static BOOL CALLBACK AddIfShowingBox(HWND h, LPARAM boxes) { return IsWindowVisible(h) ? AddIfBox(h, boxes) : TRUE; }

  // Once the awaited box shows: the case's steps, then its first button
  // pressed as a user presses it, and pressed again every 200 ms while the
  // box is still there (a click Wine lost would leave it open for good).
  void PollBox() {
    if (closing_) {
      if (!IsWindow(closing_)) {
        closing_ = nullptr;
        if (!whileOpen_) {
          KillTimer(nullptr, lookTimer_);
          lookTimer_ = 0;
        }
      } else if (++looks_ % 20 == 0) {
        PressFirstButton(closing_);
      }
      return;
    }
    if (!whileOpen_) return;
    HWND box = nullptr;
    for (HWND h : Boxes(true))
      if (std::find(boxesBefore_.begin(), boxesBefore_.end(), h) == boxesBefore_.end()) box = h;
    if (!box) return;
    auto steps = std::move(whileOpen_);
    whileOpen_ = nullptr;
    steps();
    closing_ = box;
    looks_ = 0;
    PressFirstButton(box);
  }

  void PressFirstButton(HWND box) {
    HWND first = nullptr;
    RECT firstRect{};
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      wchar_t cls[16] = {};
      GetClassNameW(c, cls, 16);
      RECT r{};
      GetWindowRect(c, &r);
      if (IsWindowVisible(c) && _wcsicmp(cls, L"Button") == 0 && (!first || r.left < firstRect.left)) {
        first = c;
        firstRect = r;
      }
    }
    if (first && IsWindow(box))
      ClickAt((firstRect.left + firstRect.right) / 2, (firstRect.top + firstRect.bottom) / 2, false);
  }

  static void Key(WORD vk, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof(INPUT));
  }

  // A key as a hand presses it: held a moment, then the events run.
  void Tap(WORD vk, bool shift = false) {
    if (shift) Key(VK_SHIFT, false);
    Key(vk, false);
    Sleep(kHoldMs);
    Key(vk, true);
    if (shift) Key(VK_SHIFT, true);
    RunEvents(kHoldMs);
  }

  // Every event of the pointer carries its place: a press sent on its own
  // lands where the system believes the pointer is, and under Wine on a busy
  // machine that was now and then still the place of the click before, tens
  // of milliseconds after the move (GetCursorPos said so too). The press then
  // landed on the control clicked before, at the same point within the
  // double-click time, and arrived there as a double click.
  static void Mouse(DWORD flags, int x, int y) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    // Absolute coordinates run from 0 to 65535 over the primary screen; the
    // system maps them back rounding down, so round up here to land on x, y.
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    in.mi.dx = (x * 65536 + w - 1) / w;
    in.mi.dy = (y * 65536 + h - 1) / h;
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(INPUT));
  }

  static bool CursorAt(int x, int y) {
    POINT c{};
    return GetCursorPos(&c) && c.x == x && c.y == y;
  }

  // A click as a hand makes it: the pointer moves there and rests a moment
  // (the events running) until the system sees it there, the button is held
  // a moment, then the events run. Nothing runs while the button is down: a
  // press on a caption starts the system's own loop for moving the window,
  // which only the release ends. restAfter: false for the click that closes
  // a box from inside the box's own loop, which must take the release itself
  // before anything else runs.
  void ClickAt(int x, int y, bool restAfter = true) {
    Mouse(0, x, y);
    RunEvents(kHoldMs);
    if (!CursorAt(x, y)) fprintf(stderr, "the pointer is not at (%d, %d) yet; moving it again\n", x, y);
    for (int tries = 0; tries < 20 && !CursorAt(x, y); ++tries) {
      Mouse(0, x, y);
      RunEvents(kHoldMs);
    }
    Mouse(MOUSEEVENTF_LEFTDOWN, x, y);
    Sleep(kHoldMs);
    Mouse(MOUSEEVENTF_LEFTUP, x, y);
    if (restAfter) RunEvents(kHoldMs);
  }

  ui::Platform* platform_ = nullptr;
  HWND away_ = nullptr;
  std::function<void()> whileOpen_;
  std::vector<HWND> boxesBefore_;
  UINT_PTR lookTimer_ = 0;
  HWND closing_ = nullptr;  // the box the driver is closing
  int looks_ = 0;
  std::vector<Slice> slices_;
};

}  // namespace

Driver& TheDriver() {
  static Win32Driver driver;
  return driver;
}

}  // namespace conformance
