// The conformance suite's driver for the Win32 backend, run under Wine in a
// virtual desktop (run.sh): the user's input through SendInput, the screen
// read back through the screen's device context (GetDC(0), with the
// end-to-end driver's capture, one BitBlt instead of a GetPixel a pixel), and
// the events run by the backend's own event loop, which the driver ends
// after a while with a quit message of its own.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <vector>

#include "Driver.h"
#include "win32/Capture.h"
#include "win32/Win32Native.h"

namespace conformance {

namespace {

using Clock = std::chrono::steady_clock;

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

  void Click(ui::Handle form, int x, int y) override {
    POINT pt{x, y};
    if (!ClientToScreen(ui::NativeWindowOf(form), &pt)) return;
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

  bool WaitFor(const std::function<bool()>& condition, int milliseconds) override {
    const auto start = Clock::now();
    for (;;) {
      if (condition()) return true;
      const double left = milliseconds - MsSince(start);
      if (left <= 0) return false;
      RunSlice(static_cast<UINT>(std::min(left, 10.0)));
    }
  }

  void WhileNextBoxIsOpen(std::function<void()> whileOpen) override {
    whileOpen_ = std::move(whileOpen);
    boxesBefore_ = Boxes();
    // The box's own modal loop dispatches timers: the driver looks for the
    // box from one of its own.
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

  // The visible message boxes of the driver's thread.
  static std::vector<HWND> Boxes() {
    std::vector<HWND> out;
    EnumThreadWindows(GetCurrentThreadId(), AddIfBox, reinterpret_cast<LPARAM>(&out));
    return out;
  }
  static BOOL CALLBACK AddIfBox(HWND h, LPARAM boxes) {
    wchar_t cls[16] = {};
    GetClassNameW(h, cls, 16);
    if (IsWindowVisible(h) && wcscmp(cls, L"#32770") == 0) reinterpret_cast<std::vector<HWND>*>(boxes)->push_back(h);
    return TRUE;
  }

  // Once the awaited box shows: the case's steps, then its first button
  // pressed as a user presses it.
  void PollBox() {
    if (!whileOpen_) return;
    HWND box = nullptr;
    for (HWND h : Boxes())
      if (std::find(boxesBefore_.begin(), boxesBefore_.end(), h) == boxesBefore_.end()) box = h;
    if (!box) return;
    KillTimer(nullptr, lookTimer_);
    auto steps = std::move(whileOpen_);
    whileOpen_ = nullptr;
    steps();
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
    if (first && IsWindow(box)) ClickAt((firstRect.left + firstRect.right) / 2, (firstRect.top + firstRect.bottom) / 2);
  }

  static void Tap(WORD vk, bool shift = false) {
    INPUT in[4] = {};
    int n = 0;
    auto key = [&](WORD k, bool up) {
      in[n].type = INPUT_KEYBOARD;
      in[n].ki.wVk = k;
      in[n].ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
      ++n;
    };
    if (shift) key(VK_SHIFT, false);
    key(vk, false);
    key(vk, true);
    if (shift) key(VK_SHIFT, true);
    SendInput(n, in, sizeof(INPUT));
  }

  static void ClickAt(int x, int y) {
    // Absolute coordinates run from 0 to 65535 over the primary screen.
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    INPUT in[3] = {};
    in[0].type = INPUT_MOUSE;
    in[0].mi.dx = (x * 65536 + w / 2) / w;
    in[0].mi.dy = (y * 65536 + h / 2) / h;
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[1].type = INPUT_MOUSE;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[2].type = INPUT_MOUSE;
    in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(3, in, sizeof(INPUT));
  }

  ui::Platform* platform_ = nullptr;
  HWND away_ = nullptr;
  std::function<void()> whileOpen_;
  std::vector<HWND> boxesBefore_;
  UINT_PTR lookTimer_ = 0;
  std::vector<Slice> slices_;
};

}  // namespace

Driver& TheDriver() {
  static Win32Driver driver;
  return driver;
}

}  // namespace conformance
