// Forms: their window procedure, creation and destruction, show state,
// visibility and enabling (activation and the focus: Win32Focus.cpp).
#include "Win32Platform.h"

#include <stdexcept>

namespace ui {

namespace {

constexpr UINT kTooltipShowMs = 500;
constexpr UINT kTooltipHideMs = 2500;

Size ClientSizeOf(HWND hwnd) {
  RECT rc = {};
  ::GetClientRect(hwnd, &rc);
  return {rc.right - rc.left, rc.bottom - rc.top};
}

void ReleaseResources(FormData& form) {
  if (form.tooltip) ::DestroyWindow(form.tooltip);
  if (form.background) ::DeleteObject(form.background);
  if (form.font) ::DeleteObject(form.font);
  if (form.bigIcon) ::DestroyIcon(form.bigIcon);
  if (form.smallIcon) ::DestroyIcon(form.smallIcon);
  form.tooltip = nullptr;
  form.background = nullptr;
  form.font = nullptr;
  form.bigIcon = form.smallIcon = nullptr;
}

// The outer frame the library asks for holds the frame of Frame.h, the one a
// window has here at 96 pixels per inch. Where the system draws a larger
// frame (a denser screen), the window grows by the difference, so that its
// client area is the one the library meant.
SIZE FrameGrowth(DWORD style) {
  using ForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  // Not on every system the program runs on: without it, nothing grows.
  static const auto forDpi = reinterpret_cast<ForDpi>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  RECT stored = {}, now = {};
  if (!forDpi || !forDpi(&stored, style, FALSE, 0, 96) || !::AdjustWindowRectEx(&now, style, FALSE, 0))
    return {0, 0};
  return {(now.right - now.left) - (stored.right - stored.left),
          (now.bottom - now.top) - (stored.bottom - stored.top)};
}

HICON LoadProgramIcon(HINSTANCE instance, int size) {
  return static_cast<HICON>(::LoadImageW(instance, L"FORMICON", IMAGE_ICON, size, size, 0));
}

LRESULT OnFormMessage(FormData& form, UINT msg, WPARAM wp, LPARAM lp) {
  HWND hwnd = form.hwnd;
  Win32Platform::State& state = *form.state;
  switch (msg) {
    case WM_ERASEBKGND: {
      RECT rc;
      ::GetClientRect(hwnd, &rc);
      ::FillRect(reinterpret_cast<HDC>(wp), &rc, form.background);
      return 1;
    }
    case WM_SIZE: {
      DrawPixels(form);  // a batch holds pixels of one client size
      const Size client = ClientSizeOf(hwnd);
      form.pixels.Resize(client.width, client.height);
      if (Listener* listener = form.listener)
        state.Dispatch([listener, client] { listener->Resized(client); });
      break;
    }
    case WM_COMMAND: {
      // A click notice counts only for a push button this form created,
      // found in the backend's own records: lParam may name any window.
      if (HIWORD(wp) != BN_CLICKED) break;
      for (ControlData* control : form.controls)
        if (control->isButton && control->hwnd && control->hwnd == reinterpret_cast<HWND>(lp)) {
          Listener* listener = control->listener;
          state.Dispatch([listener] { listener->Clicked(); });
          break;
        }
      return 0;
    }
    case WM_ACTIVATE:
      // The library decides where the focus goes; nothing of the system's own.
      if (Listener* listener = form.listener) {
        if (LOWORD(wp) == WA_INACTIVE)
          state.Dispatch([listener] { listener->Deactivated(); });
        else if (!HIWORD(wp))  // not while minimized
          state.FormActivated(form);
      }
      return 0;
    case WM_DESTROY:
      if (Listener* listener = form.listener) {
        form.listener = nullptr;
        state.Dispatch([listener] { listener->Closed(); });
      }
      return 0;
    case WM_NCDESTROY:
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      ReleaseResources(form);
      form.pixels.Resize(0, 0);
      for (ControlData* control : form.controls) control->hwnd = nullptr;
      form.hwnd = nullptr;  // the data stays for its handle; the window is gone
      break;
  }
  return ::DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  WindowData* data = AttachedData(hwnd, msg, lp);
  if (!data || data->kind != WindowData::Kind::Form) return ::DefWindowProcW(hwnd, msg, wp, lp);
  // No exception may leave a window procedure: the library's calls run in
  // Dispatch, and what the backend does itself cannot throw past here.
  try {
    return OnFormMessage(*static_cast<FormData*>(data), msg, wp, lp);
  } catch (...) {
    return ::DefWindowProcW(hwnd, msg, wp, lp);
  }
}

Handle Win32Platform::CreateForm(const FormDesc& desc, Listener* listener) {
  state_->Init();
  auto owned = std::make_unique<FormData>(*state_);
  FormData* form = owned.get();
  form->listener = listener;
  form->background = ::CreateSolidBrush(ColorRefOf(desc.color));
  static const BYTE kCharsets[] = {DEFAULT_CHARSET, ANSI_CHARSET, RUSSIAN_CHARSET};
  form->font = ::CreateFontW(desc.font.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             kCharsets[static_cast<int>(desc.font.charset)], OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             Widen(desc.font.name).c_str());
  state_->windows.push_back(std::move(owned));
  state_->forms.push_back(form);
  constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  const SIZE growth = FrameGrowth(kStyle);
  if (!::CreateWindowExW(0, kFormClass, Widen(desc.caption).c_str(), kStyle, desc.bounds.left,
                         desc.bounds.top, desc.bounds.width + growth.cx, desc.bounds.height + growth.cy,
                         nullptr, nullptr, state_->instance, form)) {
    ReleaseResources(*form);
    state_->forms.pop_back();
    state_->windows.pop_back();
    throw std::runtime_error("cannot create a window");
  }
  const Size client = ClientSizeOf(form->hwnd);
  form->pixels.Resize(client.width, client.height);
  if (desc.icon == Icon::Program) {
    form->bigIcon = LoadProgramIcon(state_->instance, ::GetSystemMetrics(SM_CXICON));
    form->smallIcon = LoadProgramIcon(state_->instance, ::GetSystemMetrics(SM_CXSMICON));
    if (form->bigIcon) ::SendMessageW(form->hwnd, WM_SETICON, ICON_BIG, (LPARAM)form->bigIcon);
    if (form->smallIcon) ::SendMessageW(form->hwnd, WM_SETICON, ICON_SMALL, (LPARAM)form->smallIcon);
  }
  form->tooltip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                    WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form->hwnd,
                                    nullptr, state_->instance, nullptr);
  if (form->tooltip) {
    ::SendMessageW(form->tooltip, TTM_SETDELAYTIME, TTDT_INITIAL, kTooltipShowMs);
    ::SendMessageW(form->tooltip, TTM_SETDELAYTIME, TTDT_AUTOPOP, kTooltipHideMs);
  }
  return ToHandle(form);
}

void Win32Platform::State::FormActivated(FormData& form) {
  if (!self->AcceptActivation(ToHandle(&form))) return;
  if (Listener* listener = form.listener) Dispatch([listener] { listener->Activated(); });
}

void Win32Platform::DoDestroy(Handle window) {
  WindowData* data = DataOf(window);
  if (!data || !data->hwnd || !::IsWindow(data->hwnd)) return;
  // The library is destroying the object behind the window: tell it nothing more.
  data->listener = nullptr;
  ::DestroyWindow(data->hwnd);
  data->hwnd = nullptr;
}

void Win32Platform::DoShowForm(Handle form, ShowState state) {
  static const int kCommands[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
  ::ShowWindow(Wnd(form), kCommands[static_cast<int>(state)]);
  ::UpdateWindow(Wnd(form));
}

void Win32Platform::DoSetVisible(Handle window, bool visible) {
  ::ShowWindow(Wnd(window), visible ? SW_SHOW : SW_HIDE);
}

void Win32Platform::DoSetEnabled(Handle window, bool enabled) {
  ::EnableWindow(Wnd(window), enabled ? TRUE : FALSE);
}

void Win32Platform::DoSetShowState(Handle form, ShowState state) {
  static const int kCommands[] = {SW_RESTORE, SW_MINIMIZE, SW_MAXIMIZE};
  ::ShowWindow(Wnd(form), kCommands[static_cast<int>(state)]);
}

ShowState Win32Platform::DoGetShowState(Handle form) {
  if (::IsIconic(Wnd(form))) return ShowState::Minimized;
  if (::IsZoomed(Wnd(form))) return ShowState::Maximized;
  return ShowState::Normal;
}

Size Win32Platform::GetClientSize(Handle form) { return ClientSizeOf(Wnd(form)); }

}  // namespace ui
