// Controls: edits and push buttons with the form's font and their tooltip
// hints, the tab order, and the keys the backend handles itself (Tab,
// Shift+Tab, and Enter on the focused button).
#include "Win32Platform.h"

#include <stdexcept>

#ifndef TTTOOLINFOW_V2_SIZE
#define TTTOOLINFOW_V2_SIZE CCSIZEOF_STRUCT(TTTOOLINFOW, lpReserved)
#endif

namespace ui {

Handle Win32Platform::DoCreateControl(Handle formHandle, const ControlDesc& desc,
                                    Listener* listener) {
  FormData* form = FormOf(formHandle);
  if (!form || !form->hwnd) throw std::logic_error("a control needs a form");
  const bool isButton = desc.kind != ControlKind::Edit;
  const wchar_t* cls = isButton ? L"Button" : L"Edit";
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  DWORD exStyle = 0;
  if (isButton) {
    style |= BS_PUSHBUTTON;
    if (desc.wordWrap) style |= BS_MULTILINE;
  } else {
    style |= ES_AUTOHSCROLL;
    exStyle = WS_EX_CLIENTEDGE;
  }
  HWND hwnd = ::CreateWindowExW(exStyle, cls, Widen(desc.text).c_str(), style,
                                desc.bounds.left, desc.bounds.top, desc.bounds.width,
                                desc.bounds.height, form->hwnd, nullptr,
                                state_->instance, nullptr);
  if (!hwnd) throw std::runtime_error("cannot create a control");
  auto control = std::make_unique<ControlData>(*state_, *form, isButton);
  control->hwnd = hwnd;
  control->listener = listener;
  ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(form->font), FALSE);
  if (desc.kind == ControlKind::HelpButton && state_->glyph)
    ::SendMessageW(hwnd, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(state_->glyph));

  if (form->tooltip && !desc.hint.empty()) {
    std::wstring hint = Widen(desc.hint);
    TTTOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = form->hwnd;
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd);
    tool.lpszText = hint.data();
    ::SendMessageW(form->tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  form->controls.push_back(control.get());
  state_->windows.push_back(std::move(control));
  return ToHandle(form->controls.back());
}

void Win32Platform::SetTabOrder(Handle form, const Handle* controls, std::size_t count) {
  // Tab walks the children in their z-order: put them in the order asked.
  (void)form;
  HWND after = HWND_TOP;
  for (std::size_t i = 0; i < count; ++i) {
    HWND hwnd = Wnd(controls[i]);
    ::SetWindowPos(hwnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = hwnd;
  }
}

bool Win32Platform::State::PreTranslate(MSG& msg) {
  if (msg.message != WM_KEYDOWN || (msg.wParam != VK_TAB && msg.wParam != VK_RETURN)) return false;
  WindowData* root = Find(::GetAncestor(msg.hwnd, GA_ROOT));
  if (!root || root->kind != WindowData::Kind::Form) return false;
  HWND form = root->hwnd;
  HWND focus = ::GetFocus();
  if (msg.wParam == VK_TAB) {
    const bool back = ::GetKeyState(VK_SHIFT) < 0;
    // The system's walk skips what is hidden or disabled.
    HWND next = ::GetNextDlgTabItem(form, focus && ::IsChild(form, focus) ? focus : nullptr, back);
    if (next) {
      ::SetFocus(next);
      const WindowData* data = Find(next);
      if (data && data->kind == WindowData::Kind::Control && !static_cast<const ControlData*>(data)->isButton)
        ::SendMessageW(next, EM_SETSEL, 0, -1);
    }
    return true;
  }
  // Enter presses the focused button, only while it shows and can be pressed.
  const WindowData* data = Find(focus);
  if (data && data->kind == WindowData::Kind::Control &&
      static_cast<const ControlData*>(data)->isButton && ::IsWindowVisible(focus) &&
      ::IsWindowEnabled(focus)) {
    ::SendMessageW(focus, BM_CLICK, 0, 0);
    return true;
  }
  return false;
}

}  // namespace ui
