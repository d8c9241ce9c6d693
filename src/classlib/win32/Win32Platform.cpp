// Win32Platform: bringing the backend up and down, the window classes, the
// hidden application window, the event loop, the launch request and the
// screen's density; and the one function that says which platform the
// program gets.
#include "Win32Platform.h"

#include <stdexcept>

namespace ui {

std::unique_ptr<Platform> CreatePlatform() { return std::make_unique<Win32Platform>(); }

Win32Platform::Win32Platform() : state_(std::make_unique<State>()) { state_->self = this; }

Win32Platform::~Win32Platform() {
  if (state_->application.hwnd) ::DestroyWindow(state_->application.hwnd);
}

namespace {

// What the system reports to this program: the screen's own density when
// the program is aware of it, else the one the system scales it from.
int ScreenPixelsPerInch() {
  HDC screen = ::GetDC(nullptr);
  if (!screen) return 96;
  const int perInch = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return perInch > 0 ? perInch : 96;
}

// The program's name: its file's, without folder and extension.
std::wstring ProgramName() {
  wchar_t path[MAX_PATH] = {};
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name(path, n < MAX_PATH ? n : 0);
  const size_t slash = name.find_last_of(L"\\/");
  if (slash != std::wstring::npos) name.erase(0, slash + 1);
  const size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos && dot > 0) name.erase(dot);
  return name.empty() ? L"velmora" : name;
}

// Says on the program's standard error, where it has one (a console, or the
// shell that started it under Wine), why no window can open and what to do:
// no box can show where no window can.
void TellNoWindow() {
  // Once: a box asked for later tries the window again, and fails the same way.
  static bool told = false;
  if (told) return;
  told = true;
  HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  if (!err || err == INVALID_HANDLE_VALUE) return;
  std::wstring line = ProgramName() + L": cannot open its window: there is no desktop to show it on; ";
  wchar_t display[256] = {};
  const DWORD n = ::GetEnvironmentVariableW(L"DISPLAY", display, 256);
  if (n == 0)
    line += L"start it in a desktop session (under Wine, set DISPLAY to a running X display, for example DISPLAY=:0)";
  else if (n < 256)
    line += L"check that DISPLAY=" + std::wstring(display) +
            L" names a running X display that you may use, or start it in a desktop session";
  else
    line += L"check that DISPLAY names a running X display that you may use";
  line += L"\n";
  DWORD mode, written;
  if (::GetConsoleMode(err, &mode)) {
    ::WriteConsoleW(err, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    return;
  }
  const std::string bytes = Narrow(line);
  ::WriteFile(err, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

void Win32Platform::State::Init() {
  if (application.hwnd) return;
  instance = ::GetModuleHandleW(nullptr);

  INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&icc);

  HICON mainIcon = ::LoadIconW(instance, L"MAINICON");
  WNDCLASSEXW app = {};
  app.cbSize = sizeof(app);
  app.lpfnWndProc = ApplicationProc;
  app.hInstance = instance;
  app.hIcon = mainIcon;
  app.lpszClassName = kApplicationClass;
  ::RegisterClassExW(&app);

  WNDCLASSEXW form = {};
  form.cbSize = sizeof(form);
  // A new size repaints the whole client area, not only what it uncovers:
  // the dots are not kept, so none of the old ones may stay.
  form.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  form.lpfnWndProc = FormProc;
  form.hInstance = instance;
  form.hIcon = mainIcon;
  form.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  form.lpszClassName = kFormClass;
  ::RegisterClassExW(&form);

  // The application's own window: never shown, it owns the application's
  // boxes and receives the timers.
  if (!::CreateWindowExW(0, kApplicationClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                         instance, &application)) {
    TellNoWindow();
    throw std::runtime_error("cannot create the application window");
  }

  // The stock help glyph: the system's question-mark icon at glyph size,
  // 16 pixels at 96 pixels per inch and scaled with the screen as the forms.
  const int glyphSize = ::MulDiv(16, ScreenPixelsPerInch(), 96);
  glyph = static_cast<HICON>(::LoadImageW(nullptr, MAKEINTRESOURCEW(32514), IMAGE_ICON,
                                          glyphSize, glyphSize, LR_SHARED));
}

WindowData* AttachedData(HWND hwnd, UINT msg, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* data = static_cast<WindowData*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    data->hwnd = hwnd;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
    return data;
  }
  return reinterpret_cast<WindowData*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

WindowData* Win32Platform::State::Find(HWND hwnd) const {
  if (!hwnd) return nullptr;
  for (const auto& data : windows)
    if (data->hwnd == hwnd) return data.get();
  return nullptr;
}

LRESULT CALLBACK ApplicationProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  WindowData* data = AttachedData(hwnd, msg, lp);
  if (data && msg == WM_TIMER) {
    data->state->OnTimer(wp);
    return 0;
  }
  if (data && msg == WM_NCDESTROY) data->hwnd = nullptr;
  return ::DefWindowProcW(hwnd, msg, wp, lp);
}

void Win32Platform::SetApplicationTitle(const std::string& title) {
  state_->Init();
  ::SetWindowTextW(state_->application.hwnd, Widen(title).c_str());
}

void Win32Platform::RunEventLoop() {
  MSG msg;
  while (!state_->quitting && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (state_->PreTranslate(msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

void Win32Platform::Quit() {
  state_->quitting = true;
  ::PostQuitMessage(0);
}

ShowState Win32Platform::LaunchShowState() {
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  ::GetStartupInfoW(&si);
  if (!(si.dwFlags & STARTF_USESHOWWINDOW)) return ShowState::Normal;
  switch (si.wShowWindow) {
    case SW_SHOWMAXIMIZED: return ShowState::Maximized;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: return ShowState::Minimized;
    default: return ShowState::Normal;
  }
}

int Win32Platform::PixelsPerInch() { return ScreenPixelsPerInch(); }

}  // namespace ui
