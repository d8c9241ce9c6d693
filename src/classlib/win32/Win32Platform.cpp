// Win32Platform: the class library's platform on the Windows API.
#include "Win32Platform.h"

#include <windows.h>
#include <commctrl.h>

#include "Win32PixelMask.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef TTTOOLINFOW_V2_SIZE
#define TTTOOLINFOW_V2_SIZE CCSIZEOF_STRUCT(TTTOOLINFOW, lpReserved)
#endif

namespace ui {

namespace {

constexpr wchar_t kAppClass[] = L"VelmoraApplication";
constexpr wchar_t kFormClass[] = L"VelmoraForm";
constexpr UINT kTooltipShowMs = 500;
constexpr UINT kTooltipHideMs = 2500;
constexpr int kGlyphSize = 16;

std::wstring Widen(const std::string& text) {
  if (text.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n,
                        nullptr, nullptr);
  return text;
}

COLORREF SystemColor(Color color) {
  // Colours with the top byte 0x80 name a system colour by its index.
  if ((color & 0xFF000000u) == 0x80000000u) return ::GetSysColor(static_cast<int>(color & 0xFF));
  return color;
}

}  // namespace

// What a Handle points to: the window, and whether it is one of our forms.
// It outlives the window (hwnd is null once the window is gone), so that a
// late call on a closed form's handle reaches no other window.
struct WindowData {
  virtual ~WindowData() = default;  // a form's data is deleted through this type
  HWND hwnd = nullptr;
  bool isForm = false;
};

namespace {

HWND Wnd(Handle h) { return h ? reinterpret_cast<WindowData*>(h)->hwnd : nullptr; }
Handle ToHandle(WindowData* data) { return reinterpret_cast<Handle>(data); }

}  // namespace

// Per form: what its window procedure needs.
struct FormData : WindowData {
  Win32Platform* platform = nullptr;
  Listener* listener = nullptr;
  HBRUSH background = nullptr;
  HFONT font = nullptr;
  HWND tooltip = nullptr;
  HICON bigIcon = nullptr, smallIcon = nullptr;
  std::vector<HWND> tabOrder;
  HWND lastFocus = nullptr;
  bool activatedOnce = false;
  Size client;     // kept from WM_SIZE
  PixelMask snow;  // the white pixels the running event has set
  std::vector<WindowData*> controls;  // gone with the form's window
};

struct Win32Platform::State {
  Win32Platform* self = nullptr;
  HINSTANCE instance = nullptr;
  HWND appWindow = nullptr;
  HICON glyph = nullptr;
  std::map<UINT_PTR, Listener*> timers;  // timer id -> its listener
  std::map<Listener*, UINT_PTR> timerIds;
  std::vector<std::unique_ptr<WindowData>> windows;  // every handle given out
  std::vector<FormData*> forms;
  UINT_PTR nextTimerId = 1;
  bool quitting = false;

  // Puts what the running event has drawn on the screen: after every event,
  // and before anything else changes the screen.
  void FlushPixels() {
    for (FormData* form : forms)
      if (!form->snow.Empty()) form->snow.Flush(form->hwnd);
  }
  static FormData* FormOf(Handle h) {
    auto* data = reinterpret_cast<WindowData*>(h);
    return data && data->isForm ? static_cast<FormData*>(data) : nullptr;
  }

  void Init();
  bool PreTranslate(MSG& msg);
  // The form behind a window of ours; null for any other window, whose
  // user data means something else.
  static FormData* Form(HWND hwnd) {
    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) != FormProc) return nullptr;
    return reinterpret_cast<FormData*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  static LRESULT CALLBACK AppProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnFormMessage(HWND hwnd, FormData& form, UINT msg, WPARAM wp, LPARAM lp);
};

Win32Platform::Win32Platform() : state_(std::make_unique<State>()) { state_->self = this; }

Win32Platform::~Win32Platform() {
  if (state_->appWindow) ::DestroyWindow(state_->appWindow);
}

void Win32Platform::State::Init() {
  if (appWindow) return;
  instance = ::GetModuleHandleW(nullptr);

  INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&icc);

  HICON mainIcon = ::LoadIconW(instance, L"MAINICON");
  WNDCLASSEXW app = {};
  app.cbSize = sizeof(app);
  app.lpfnWndProc = AppProc;
  app.hInstance = instance;
  app.hIcon = mainIcon;
  app.lpszClassName = kAppClass;
  ::RegisterClassExW(&app);

  WNDCLASSEXW form = {};
  form.cbSize = sizeof(form);
  form.style = CS_DBLCLKS;
  form.lpfnWndProc = FormProc;
  form.hInstance = instance;
  form.hIcon = mainIcon;
  form.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  form.lpszClassName = kFormClass;
  ::RegisterClassExW(&form);

  // The application's own window: never shown, it owns the error box and
  // receives the timers.
  appWindow = ::CreateWindowExW(0, kAppClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                instance, this);
  if (!appWindow) throw std::runtime_error("cannot create the application window");

  // The stock help glyph: the system's question-mark icon at glyph size.
  glyph = static_cast<HICON>(::LoadImageW(nullptr, MAKEINTRESOURCEW(32514), IMAGE_ICON,
                                          kGlyphSize, kGlyphSize, LR_SHARED));
}

LRESULT CALLBACK Win32Platform::State::AppProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* state = reinterpret_cast<State*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (state && msg == WM_TIMER) {
    auto it = state->timers.find(wp);
    if (it != state->timers.end()) {
      Listener* listener = it->second;
      state->self->Deliver([listener] { listener->TimerFired(); });
      state->FlushPixels();
    }
    return 0;
  }
  return ::DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK Win32Platform::State::FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  FormData* form = Form(hwnd);
  if (!form) return ::DefWindowProcW(hwnd, msg, wp, lp);
  // No exception may leave a window procedure: what escapes goes to the
  // application's error box.
  LRESULT result = 0;
  State* state = form->platform->state_.get();
  form->platform->Deliver([&] { result = state->OnFormMessage(hwnd, *form, msg, wp, lp); });
  state->FlushPixels();
  return result;
}

LRESULT Win32Platform::State::OnFormMessage(HWND hwnd, FormData& form, UINT msg, WPARAM wp,
                                            LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND: {
      RECT rc;
      ::GetClientRect(hwnd, &rc);
      ::FillRect(reinterpret_cast<HDC>(wp), &rc, form.background);
      return 1;
    }
    case WM_SIZE: {
      form.snow.Flush(hwnd);  // a mask holds pixels of one client size
      RECT rc = {};
      ::GetClientRect(hwnd, &rc);
      form.client = {rc.right - rc.left, rc.bottom - rc.top};
      form.snow.Resize(form.client.width, form.client.height);
      if (form.listener) form.listener->Resized(form.client);
      break;
    }
    case WM_COMMAND:
      if (HIWORD(wp) == BN_CLICKED && lp) {
        auto* listener = reinterpret_cast<Listener*>(
            ::GetWindowLongPtrW(reinterpret_cast<HWND>(lp), GWLP_USERDATA));
        if (listener) listener->Clicked();
        return 0;
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        if (focus && ::IsChild(hwnd, focus)) form.lastFocus = focus;
      } else if (!HIWORD(wp)) {  // not minimized
        HWND target = form.lastFocus;
        if (!form.activatedOnce || !target || !::IsWindow(target)) {
          target = nullptr;
          for (HWND c : form.tabOrder)
            if (::IsWindowVisible(c) && ::IsWindowEnabled(c)) {
              target = c;
              break;
            }
        }
        form.activatedOnce = true;
        ::SetFocus(target ? target : hwnd);
      }
      return 0;
    case WM_DESTROY:
      if (form.listener) {
        Listener* listener = form.listener;
        form.listener = nullptr;
        listener->Closed();
      }
      return 0;
    case WM_NCDESTROY: {
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      if (form.tooltip) ::DestroyWindow(form.tooltip);
      ::DeleteObject(form.background);
      ::DeleteObject(form.font);
      if (form.bigIcon) ::DestroyIcon(form.bigIcon);
      if (form.smallIcon) ::DestroyIcon(form.smallIcon);
      form.background = nullptr;
      form.font = nullptr;
      form.tooltip = nullptr;
      form.bigIcon = form.smallIcon = nullptr;
      form.snow.Resize(0, 0);
      for (WindowData* control : form.controls) control->hwnd = nullptr;
      form.hwnd = nullptr;  // the data stays for its handle; the window is gone
      return ::DefWindowProcW(hwnd, msg, wp, lp);
    }
  }
  return ::DefWindowProcW(hwnd, msg, wp, lp);
}

void Win32Platform::SetApplicationTitle(const std::string& title) {
  state_->Init();
  ::SetWindowTextW(state_->appWindow, Widen(title).c_str());
}

bool Win32Platform::State::PreTranslate(MSG& msg) {
  if (msg.message != WM_KEYDOWN || (msg.wParam != VK_TAB && msg.wParam != VK_RETURN)) return false;
  HWND root = ::GetAncestor(msg.hwnd, GA_ROOT);
  if (!root || !Form(root)) return false;
  HWND focus = ::GetFocus();
  if (msg.wParam == VK_TAB) {
    const bool back = ::GetKeyState(VK_SHIFT) < 0;
    HWND next = ::GetNextDlgTabItem(root, focus && ::IsChild(root, focus) ? focus : nullptr, back);
    if (next) {
      ::SetFocus(next);
      wchar_t cls[16] = {};
      ::GetClassNameW(next, cls, 16);
      if (lstrcmpiW(cls, L"Edit") == 0) ::SendMessageW(next, EM_SETSEL, 0, -1);
    }
    return true;
  }
  // Enter presses the focused button.
  if (focus && ::IsChild(root, focus)) {
    wchar_t cls[16] = {};
    ::GetClassNameW(focus, cls, 16);
    if (lstrcmpiW(cls, L"Button") == 0) {
      ::SendMessageW(focus, BM_CLICK, 0, 0);
      return true;
    }
  }
  return false;
}

void Win32Platform::RunMessageLoop() {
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

Handle Win32Platform::CreateForm(const FormDesc& desc, Listener* listener) {
  state_->Init();
  state_->windows.push_back(std::make_unique<FormData>());
  auto* form = static_cast<FormData*>(state_->windows.back().get());
  form->isForm = true;
  form->platform = this;
  form->listener = listener;
  form->background = ::CreateSolidBrush(SystemColor(desc.color));
  form->font = ::CreateFontW(desc.font.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             static_cast<BYTE>(desc.font.charset), OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             Widen(desc.font.name).c_str());
  HWND hwnd = ::CreateWindowExW(0, kFormClass, Widen(desc.caption).c_str(),
                                WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, desc.left, desc.top,
                                desc.width, desc.height, nullptr, nullptr, state_->instance, form);
  if (!hwnd) {
    ::DeleteObject(form->background);
    ::DeleteObject(form->font);
    state_->windows.pop_back();
    throw std::runtime_error("cannot create a window");
  }
  form->hwnd = hwnd;
  state_->forms.push_back(form);
  RECT rc = {};
  ::GetClientRect(hwnd, &rc);
  form->client = {rc.right - rc.left, rc.bottom - rc.top};
  form->snow.Resize(form->client.width, form->client.height);
  if (!desc.icon.empty()) {
    const std::wstring name = Widen(desc.icon);
    form->bigIcon = static_cast<HICON>(::LoadImageW(state_->instance, name.c_str(), IMAGE_ICON,
                                                    ::GetSystemMetrics(SM_CXICON),
                                                    ::GetSystemMetrics(SM_CYICON), 0));
    form->smallIcon = static_cast<HICON>(::LoadImageW(state_->instance, name.c_str(), IMAGE_ICON,
                                                      ::GetSystemMetrics(SM_CXSMICON),
                                                      ::GetSystemMetrics(SM_CYSMICON), 0));
    if (form->bigIcon) ::SendMessageW(hwnd, WM_SETICON, ICON_BIG, (LPARAM)form->bigIcon);
    if (form->smallIcon) ::SendMessageW(hwnd, WM_SETICON, ICON_SMALL, (LPARAM)form->smallIcon);
  }
  form->tooltip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                    WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr,
                                    state_->instance, nullptr);
  if (form->tooltip) {
    ::SendMessageW(form->tooltip, TTM_SETDELAYTIME, TTDT_INITIAL, kTooltipShowMs);
    ::SendMessageW(form->tooltip, TTM_SETDELAYTIME, TTDT_AUTOPOP, kTooltipHideMs);
  }
  return ToHandle(form);
}

Handle Win32Platform::CreateControl(Handle formHandle, const ControlDesc& desc,
                                    Listener* listener) {
  FormData* form = State::FormOf(formHandle);
  if (!form || !form->hwnd) throw std::logic_error("a control needs a form");
  HWND parent = form->hwnd;

  const wchar_t* cls = L"Button";
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  DWORD exStyle = 0;
  switch (desc.kind) {
    case ControlKind::Edit:
      cls = L"Edit";
      style |= ES_AUTOHSCROLL;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::Button:
    case ControlKind::HelpButton:
      style |= BS_PUSHBUTTON;
      if (desc.wordWrap) style |= BS_MULTILINE;
      break;
  }
  HWND hwnd = ::CreateWindowExW(exStyle, cls, Widen(desc.text).c_str(), style, desc.left,
                                desc.top, desc.width, desc.height, parent, nullptr,
                                state_->instance, nullptr);
  if (!hwnd) throw std::runtime_error("cannot create a control");
  ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(listener));
  ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(form->font), FALSE);
  if (desc.kind == ControlKind::HelpButton && state_->glyph)
    ::SendMessageW(hwnd, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(state_->glyph));

  if (desc.showHint && form->tooltip && !desc.hint.empty()) {
    std::wstring hint = Widen(desc.hint);
    TTTOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = parent;
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd);
    tool.lpszText = hint.data();
    ::SendMessageW(form->tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  state_->windows.push_back(std::make_unique<WindowData>());
  state_->windows.back()->hwnd = hwnd;
  form->controls.push_back(state_->windows.back().get());
  return ToHandle(state_->windows.back().get());
}

void Win32Platform::DestroyWindow(Handle window) {
  state_->FlushPixels();  // what was drawn shows before this changes the screen
  HWND hwnd = Wnd(window);
  if (!hwnd || !::IsWindow(hwnd)) return;
  // The library is destroying the object behind the window: tell it nothing more.
  if (FormData* form = State::FormOf(window)) form->listener = nullptr;
  ::DestroyWindow(hwnd);
  reinterpret_cast<WindowData*>(window)->hwnd = nullptr;
}

void Win32Platform::SetTabOrder(Handle formHandle, const std::vector<Handle>& controls) {
  state_->FlushPixels();  // what was drawn shows before this changes the screen
  FormData* form = State::FormOf(formHandle);
  if (!form) return;
  form->tabOrder.clear();
  HWND after = HWND_TOP;
  for (Handle h : controls) {
    ::SetWindowPos(Wnd(h), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = Wnd(h);
    form->tabOrder.push_back(Wnd(h));
  }
}

void Win32Platform::ShowForm(Handle form) {
  state_->FlushPixels();  // what was drawn shows before this changes the screen
  // Honour a request to start maximized or minimized.
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  ::GetStartupInfoW(&si);
  int show = SW_SHOWNORMAL;
  if (si.dwFlags & STARTF_USESHOWWINDOW) {
    switch (si.wShowWindow) {
      case SW_MAXIMIZE: show = SW_SHOWMAXIMIZED; break;
      case SW_MINIMIZE:
      case SW_SHOWMINIMIZED:
      case SW_SHOWMINNOACTIVE: show = si.wShowWindow; break;
      default: break;
    }
  }
  ::ShowWindow(Wnd(form), show);
  ::UpdateWindow(Wnd(form));
}

std::string Win32Platform::GetText(Handle window) {
  HWND hwnd = Wnd(window);
  const int length = ::GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = ::GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return Narrow(text);
}

void Win32Platform::SetText(Handle window, const std::string& text) {
  state_->FlushPixels();  // what was drawn shows before this changes the screen
  ::SetWindowTextW(Wnd(window), Widen(text).c_str());
}

void Win32Platform::SetVisible(Handle window, bool visible) {
  state_->FlushPixels();  // what was drawn shows before this changes the screen
  ::ShowWindow(Wnd(window), visible ? SW_SHOW : SW_HIDE);
}


void Win32Platform::SetShowState(Handle form, ShowState state) {
  state_->FlushPixels();  // what was drawn shows before this changes the screen
  static const int kCommands[] = {SW_RESTORE, SW_MINIMIZE, SW_MAXIMIZE};
  ::ShowWindow(Wnd(form), kCommands[static_cast<int>(state)]);
}

ShowState Win32Platform::GetShowState(Handle form) {
  if (::IsIconic(Wnd(form))) return ShowState::Minimized;
  if (::IsZoomed(Wnd(form))) return ShowState::Maximized;
  return ShowState::Normal;
}

Size Win32Platform::GetClientSize(Handle form) {
  if (FormData* data = State::FormOf(form)) return data->client;
  return {};
}

void Win32Platform::SetPixel(Handle form, int x, int y, Color color) {
  // White, the snow's colour, goes to the form's mask: inline and calling
  // nothing, where the compiler sees the call, since the snowfall sets
  // millions of pixels a tick. Any other colour is drawn at once.
  FormData* data = State::FormOf(form);
  if (!data) return;
  if (color == 0xFFFFFF) {
    data->snow.Set(x, y);
    return;
  }
  SetOtherPixel(form, x, y, color);
}

void Win32Platform::SetOtherPixel(Handle form, int x, int y, Color color) {
  state_->FlushPixels();  // the white ones before it, as they were set
  HWND hwnd = Wnd(form);
  HDC dc = hwnd ? ::GetDC(hwnd) : nullptr;
  if (!dc) return;
  ::SetPixel(dc, x, y, color);
  ::ReleaseDC(hwnd, dc);
}

void Win32Platform::FlushPixels() { state_->FlushPixels(); }

std::size_t Win32Platform::PixelScratchBytes() const {
  std::size_t bytes = 0;
  for (const FormData* form : state_->forms) bytes += form->snow.Bytes();
  return bytes;
}

Color Win32Platform::GetPixel(Handle form, int x, int y) {
  state_->FlushPixels();
  HWND hwnd = Wnd(form);
  HDC dc = ::GetDC(hwnd);
  if (!dc) return CLR_INVALID;
  const COLORREF c = ::GetPixel(dc, x, y);
  ::ReleaseDC(hwnd, dc);
  return c;
}

bool Win32Platform::StartTimer(Listener* listener, std::uint32_t milliseconds) {
  state_->Init();
  StopTimer(listener);
  const UINT_PTR id = state_->nextTimerId++;
  if (!::SetTimer(state_->appWindow, id, milliseconds, nullptr)) return false;
  state_->timers[id] = listener;
  state_->timerIds[listener] = id;
  return true;
}

void Win32Platform::StopTimer(Listener* listener) {
  auto it = state_->timerIds.find(listener);
  if (it == state_->timerIds.end()) return;
  ::KillTimer(state_->appWindow, it->second);
  state_->timers.erase(it->second);
  state_->timerIds.erase(it);
}

namespace {

struct DisabledWindows {
  HWND except;
  std::vector<HWND> windows;
};

BOOL CALLBACK DisableOne(HWND hwnd, LPARAM lp) noexcept {
  auto* d = reinterpret_cast<DisabledWindows*>(lp);
  if (hwnd != d->except && ::IsWindowVisible(hwnd) && ::IsWindowEnabled(hwnd)) {
    try {
      d->windows.push_back(hwnd);  // first, so that every window disabled is enabled again
    } catch (...) {
      return FALSE;  // no exception may leave a callback of the system
    }
    ::EnableWindow(hwnd, FALSE);
  }
  return TRUE;
}

}  // namespace

int Win32Platform::ShowMessageBox(Handle owner, const std::string& text,
                                  const std::string& caption, unsigned flags) {
  state_->Init();
  state_->FlushPixels();  // what was drawn shows before the box
  const std::wstring wtext = Widen(text), wcaption = Widen(caption);
  if (owner) return ::MessageBoxW(Wnd(owner), wtext.c_str(), wcaption.c_str(), flags);

  // The application's own box: no capture survives it, every other window of
  // the program waits while it is open, and the active one is active again after.
  ::ReleaseCapture();
  HWND active = ::GetActiveWindow();
  DisabledWindows disabled{state_->appWindow, {}};
  ::EnumThreadWindows(::GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(&disabled));
  const int result = ::MessageBoxW(state_->appWindow, wtext.c_str(), wcaption.c_str(), flags);
  for (HWND hwnd : disabled.windows)
    if (::IsWindow(hwnd)) ::EnableWindow(hwnd, TRUE);
  if (active && ::IsWindow(active)) ::SetActiveWindow(active);
  return result;
}

void Win32Platform::Beep(unsigned type) { ::MessageBeep(type); }

bool Win32Platform::QueryPerformanceCounter(std::uint64_t& value) {
  LARGE_INTEGER counter;
  if (!::QueryPerformanceCounter(&counter)) return false;
  value = static_cast<std::uint64_t>(counter.QuadPart);
  return true;
}

std::uint32_t Win32Platform::GetTickCount() { return ::GetTickCount(); }

}  // namespace ui
