// Modal message boxes, mapped to the system's box flags and results (the
// sounds: Win32Sound.cpp). A box runs a nested loop and reports its close
// before the call returns. The system's own box grows with its text, past
// the screen's edges for a long one: a text that does not fit the work
// area goes to a box of our own instead, a dialog of the same caption, icon
// and buttons whose text scrolls inside it.
#include "Win32Platform.h"

#include <algorithm>
#include <climits>
#include <new>
#include <vector>

namespace ui {

namespace {

const UINT kButtonFlags[] = {MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL};
const UINT kIconFlags[] = {0, MB_ICONERROR, MB_ICONQUESTION, MB_ICONWARNING, MB_ICONINFORMATION};

UINT FlagsOf(BoxStyle style) {
  return kButtonFlags[static_cast<int>(style.buttons)] | kIconFlags[static_cast<int>(style.icon)];
}

BoxResult ResultOf(int id) {
  switch (id) {
    case IDCANCEL: return BoxResult::Cancel;
    case IDYES: return BoxResult::Yes;
    case IDNO: return BoxResult::No;
    default: return BoxResult::Ok;
  }
}

// The id of the control that holds a box's text, as in the system's boxes.
constexpr int kTextId = 0xFFFF;
// A text longer than this does not fit any screen's box: only its start is
// measured.
constexpr size_t kMeasured = 20000;

// The message font and its measures, for one box.
struct MessageFont {
  HFONT font = nullptr;
  int lineHeight = 13, charWidth = 6;
  MessageFont() {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
      font = ::CreateFontIndirectW(&metrics.lfMessageFont);
    if (HDC dc = ::CreateCompatibleDC(nullptr)) {
      HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
      TEXTMETRICW tm;
      if (::GetTextMetricsW(dc, &tm)) {
        lineHeight = std::max<int>(tm.tmHeight, 1);
        charWidth = std::max<int>(tm.tmAveCharWidth, 1);
      }
      if (old) ::SelectObject(dc, old);
      ::DeleteDC(dc);
    }
  }
  ~MessageFont() {
    if (font) ::DeleteObject(font);
  }
  MessageFont(const MessageFont&) = delete;
  MessageFont& operator=(const MessageFont&) = delete;

  // The size the text takes, wrapped at `width` (words longer than a line
  // kept whole unless `breakWords`); of its first kMeasured characters.
  SIZE Measure(const std::wstring& text, int width, bool breakWords) const {
    SIZE size = {0, 0};
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (!dc) return {LONG_MAX / 2, LONG_MAX / 2};
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    RECT rc = {0, 0, width, 0};
    UINT flags = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_CALCRECT;
    if (breakWords) flags |= DT_EDITCONTROL;
    ::DrawTextW(dc, text.c_str(), static_cast<int>(std::min(text.size(), kMeasured)), &rc, flags);
    size.cx = rc.right - rc.left;
    size.cy = rc.bottom - rc.top;
    if (old) ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return size;
  }
};

// The work area of the monitor the owner is on (the primary one without an owner).
RECT WorkAreaOf(HWND owner) {
  RECT area = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  HMONITOR monitor = ::MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY);
  if (monitor && ::GetMonitorInfoW(monitor, &info)) area = info.rcWork;
  else ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

// Whether the system's box could show the text whole within the work area:
// measured narrower than any box wraps it, with room for a caption, an icon
// and a row of buttons, so a text in doubt goes to the scrolling box.
bool FitsSystemBox(const std::wstring& text, const MessageFont& font, const RECT& area) {
  if (text.size() > kMeasured) return false;
  const SIZE size = font.Measure(text, 40 * font.charWidth, false);
  const int chrome = 10 * font.lineHeight;
  const int iconWidth = ::GetSystemMetrics(SM_CXICON) + 4 * font.charWidth;
  return size.cy + chrome <= area.bottom - area.top && size.cx + iconWidth + chrome <= area.right - area.left;
}


// The box's text view: a scrolling window of its own that wraps the text at
// its width and draws only the lines that show. (The system's multiline
// edit takes minutes to wrap a text of some ten thousand words under Wine.)
// It holds the text as its window text, and answers the edit's questions
// about its lines (count, first shown, where a line starts, its length).
const wchar_t kTextViewClass[] = L"VelmoraBoxText";

struct TextView {
  std::wstring text;
  std::vector<std::pair<size_t, size_t>> lines;  // start, length without its break
  HFONT font = nullptr;
  int lineHeight = 13;
  size_t top = 0;

  // Wraps the text at `width` pixels: at the last space that fits, or
  // within a word longer than the line.
  void Wrap(HWND hwnd, int width) {
    lines.clear();
    HDC dc = ::GetDC(hwnd);
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    TEXTMETRICW tm;
    if (::GetTextMetricsW(dc, &tm)) lineHeight = std::max<int>(tm.tmHeight, 1);
    width = std::max(width, 1);
    size_t pos = 0;
    const size_t n = text.size();
    while (pos <= n) {
      size_t end = text.find_first_of(L"\r\n", pos);
      if (end == std::wstring::npos) end = n;
      size_t at = pos;
      do {
        // No line holds more characters than pixels.
        const int count = static_cast<int>(std::min<size_t>(end - at, static_cast<size_t>(width) + 1));
        INT fit = 0;
        SIZE size;
        ::GetTextExtentExPointW(dc, text.c_str() + at, count, width, &fit, nullptr, &size);
        size_t len = static_cast<size_t>(std::max(fit, 1));
        if (at + len < end) {
          const size_t space = text.find_last_of(L' ', at + len);
          if (space != std::wstring::npos && space >= at && space < at + len + 1 && space > at) len = space + 1 - at;
        } else {
          len = end - at;
        }
        lines.emplace_back(at, len);
        at += len;
      } while (at < end);
      if (end >= n) break;
      // CR LF and LF CR are one break; so is a lone CR or LF.
      pos = end + 1;
      if (pos < n && text[pos] != text[end] && (text[pos] == L'\r' || text[pos] == L'\n')) ++pos;
    }
    if (old) ::SelectObject(dc, old);
    ::ReleaseDC(hwnd, dc);
  }
  size_t Shown(HWND hwnd) const {
    RECT rc;
    ::GetClientRect(hwnd, &rc);
    return std::max<size_t>(static_cast<size_t>(rc.bottom / lineHeight), 1);
  }
  void ScrollTo(HWND hwnd, long long line) {
    const long long most = static_cast<long long>(lines.size()) - static_cast<long long>(Shown(hwnd));
    top = static_cast<size_t>(std::max(0LL, std::min(line, most)));
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    si.nMax = static_cast<int>(lines.empty() ? 0 : lines.size() - 1);
    si.nPage = static_cast<UINT>(Shown(hwnd));
    si.nPos = static_cast<int>(top);
    ::SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
    ::InvalidateRect(hwnd, nullptr, TRUE);
  }
  size_t LineOf(size_t index) const {
    size_t lo = 0, hi = lines.size();
    while (hi - lo > 1) {
      const size_t mid = (lo + hi) / 2;
      (lines[mid].first <= index ? lo : hi) = mid;
    }
    return lo;
  }
};

LRESULT CALLBACK TextViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  auto* view = reinterpret_cast<TextView*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message == WM_NCCREATE) {
    view = new (std::nothrow) TextView;
    if (!view) return FALSE;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
  }
  if (!view) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  try {
    switch (message) {
      case WM_NCDESTROY:
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        delete view;
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
      case WM_SETTEXT: {
        const LRESULT r = ::DefWindowProcW(hwnd, message, wParam, lParam);
        view->text = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
        RECT rc;
        ::GetClientRect(hwnd, &rc);
        view->Wrap(hwnd, rc.right - 2);
        view->ScrollTo(hwnd, 0);
        return r;
      }
      case WM_SETFONT: view->font = reinterpret_cast<HFONT>(wParam); return 0;
      case WM_GETFONT: return reinterpret_cast<LRESULT>(view->font);
      case WM_SIZE:
        view->Wrap(hwnd, LOWORD(lParam) - 2);
        view->ScrollTo(hwnd, static_cast<long long>(view->top));
        return 0;
      case WM_GETDLGCODE: return DLGC_WANTARROWS;
      case WM_LBUTTONDOWN: ::SetFocus(hwnd); return 0;
      case WM_VSCROLL: {
        SCROLLINFO si = {};
        si.cbSize = sizeof(si);
        si.fMask = SIF_TRACKPOS;
        ::GetScrollInfo(hwnd, SB_VERT, &si);
        const long long top = static_cast<long long>(view->top), page = static_cast<long long>(view->Shown(hwnd));
        switch (LOWORD(wParam)) {
          case SB_LINEUP: view->ScrollTo(hwnd, top - 1); break;
          case SB_LINEDOWN: view->ScrollTo(hwnd, top + 1); break;
          case SB_PAGEUP: view->ScrollTo(hwnd, top - page); break;
          case SB_PAGEDOWN: view->ScrollTo(hwnd, top + page); break;
          case SB_TOP: view->ScrollTo(hwnd, 0); break;
          case SB_BOTTOM: view->ScrollTo(hwnd, LLONG_MAX / 2); break;
          case SB_THUMBTRACK:
          case SB_THUMBPOSITION: view->ScrollTo(hwnd, si.nTrackPos); break;
          default: break;
        }
        return 0;
      }
      case WM_MOUSEWHEEL: {
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        view->ScrollTo(hwnd, static_cast<long long>(view->top) - 3LL * notches);
        return 0;
      }
      case WM_KEYDOWN: {
        const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
        const long long top = static_cast<long long>(view->top), page = static_cast<long long>(view->Shown(hwnd));
        switch (wParam) {
          case VK_UP: view->ScrollTo(hwnd, top - 1); return 0;
          case VK_DOWN: view->ScrollTo(hwnd, top + 1); return 0;
          case VK_PRIOR: view->ScrollTo(hwnd, top - page); return 0;
          case VK_NEXT: view->ScrollTo(hwnd, top + page); return 0;
          case VK_HOME: if (ctrl) view->ScrollTo(hwnd, 0); return 0;
          case VK_END: if (ctrl) view->ScrollTo(hwnd, LLONG_MAX / 2); return 0;
          default: break;
        }
        break;
      }
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd, &ps);
        HGDIOBJ old = view->font ? ::SelectObject(dc, view->font) : nullptr;
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        RECT rc;
        ::GetClientRect(hwnd, &rc);
        for (size_t i = view->top; i < view->lines.size() && i < view->top + view->Shown(hwnd) + 1; ++i) {
          const auto& line = view->lines[i];
          ::TextOutW(dc, 1, static_cast<int>(i - view->top) * view->lineHeight, view->text.c_str() + line.first,
                     static_cast<int>(line.second));
        }
        if (old) ::SelectObject(dc, old);
        ::EndPaint(hwnd, &ps);
        return 0;
      }
      case WM_ERASEBKGND: {
        RECT rc;
        ::GetClientRect(hwnd, &rc);
        ::FillRect(reinterpret_cast<HDC>(wParam), &rc, ::GetSysColorBrush(COLOR_3DFACE));
        return 1;
      }
      case EM_GETLINECOUNT: return static_cast<LRESULT>(std::max<size_t>(view->lines.size(), 1));
      case EM_GETFIRSTVISIBLELINE: return static_cast<LRESULT>(view->top);
      case EM_LINEINDEX: {
        const size_t line = wParam == static_cast<WPARAM>(-1) ? view->top : static_cast<size_t>(wParam);
        return line < view->lines.size() ? static_cast<LRESULT>(view->lines[line].first) : -1;
      }
      case EM_LINELENGTH:
        return view->lines.empty() ? 0 : static_cast<LRESULT>(view->lines[view->LineOf(static_cast<size_t>(wParam))].second);
      default: break;
    }
  } catch (...) {
    // Out of memory while wrapping: the view shows what it has.
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterTextView(HINSTANCE instance) {
  WNDCLASSEXW view = {};
  view.cbSize = sizeof(view);
  view.lpfnWndProc = TextViewProc;
  view.hInstance = instance;
  view.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  view.lpszClassName = kTextViewClass;
  ::RegisterClassExW(&view);  // fails harmlessly once it is registered
}

struct ScrollingBox {
  const std::wstring* text;
  const std::wstring* caption;
  BoxStyle style;
  const MessageFont* font;
  RECT area;
  HINSTANCE instance;
};

struct ButtonDesc {
  int id;
  const wchar_t* label;
};

std::vector<ButtonDesc> ButtonsOf(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::OkCancel: return {{IDOK, L"OK"}, {IDCANCEL, L"Cancel"}};
    case BoxButtons::YesNo: return {{IDYES, L"&Yes"}, {IDNO, L"&No"}};
    case BoxButtons::YesNoCancel: return {{IDYES, L"&Yes"}, {IDNO, L"&No"}, {IDCANCEL, L"Cancel"}};
    default: return {{IDOK, L"OK"}};
  }
}

const wchar_t* IconOf(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Error: return MAKEINTRESOURCEW(32513);        // the stop sign (IDI_HAND)
    case BoxIcon::Question: return MAKEINTRESOURCEW(32514);     // IDI_QUESTION
    case BoxIcon::Warning: return MAKEINTRESOURCEW(32515);      // IDI_EXCLAMATION
    case BoxIcon::Information: return MAKEINTRESOURCEW(32516);  // IDI_ASTERISK
    default: return nullptr;
  }
}

// Lays the box out in pixels, from the message font and the work area, and
// puts it in the middle of the work area.
void LayOut(HWND dialog, const ScrollingBox& box) {
  const MessageFont& f = *box.font;
  const int margin = f.lineHeight;
  const int areaW = box.area.right - box.area.left, areaH = box.area.bottom - box.area.top;
  const int iconSize = IconOf(box.style.icon) ? ::GetSystemMetrics(SM_CXICON) : 0;
  const int scrollW = ::GetSystemMetrics(SM_CXVSCROLL);
  RECT frame = {0, 0, 0, 0};
  const DWORD style = static_cast<DWORD>(::GetWindowLongW(dialog, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(::GetWindowLongW(dialog, GWL_EXSTYLE));
  ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int frameW = frame.right - frame.left, frameH = frame.bottom - frame.top;

  const std::vector<ButtonDesc> buttons = ButtonsOf(box.style.buttons);
  const int buttonW = std::max(50 * f.charWidth / 4, 10 * f.charWidth);
  const int buttonH = 14 * f.lineHeight / 8;
  const int gap = f.charWidth;
  const int rowW = static_cast<int>(buttons.size()) * (buttonW + gap) - gap;

  // The text's width: about 70 characters, less on a narrow screen.
  const int fixedW = frameW + margin + (iconSize ? iconSize + margin : 0) + margin + scrollW;
  int textW = std::min(70 * f.charWidth, areaW * 3 / 4 - fixedW);
  textW = std::max(textW, std::max(rowW, 10 * f.charWidth));
  // Its height: what it takes, up to two thirds of the work area.
  const int fixedH = frameH + margin + margin + buttonH + margin;
  const SIZE wrapped = f.Measure(*box.text, textW, true);
  int textH = std::min<int>(wrapped.cy + f.lineHeight, areaH * 2 / 3);
  textH = std::min(textH, areaH - fixedH);
  textH = std::max(textH, std::max(iconSize, 3 * f.lineHeight));

  const int clientW = margin + (iconSize ? iconSize + margin : 0) + textW + scrollW + margin;
  const int clientH = margin + textH + margin + buttonH + margin;
  const int w = std::min(clientW + frameW, areaW), h = std::min(clientH + frameH, areaH);
  ::SetWindowPos(dialog, nullptr, box.area.left + (areaW - w) / 2, box.area.top + (areaH - h) / 2, w, h,
                 SWP_NOZORDER | SWP_NOACTIVATE);

  for (HWND c = ::GetWindow(dialog, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    const int id = ::GetDlgCtrlID(c);
    if (id == kTextId) {
      ::MoveWindow(c, margin + (iconSize ? iconSize + margin : 0), margin, textW + scrollW, textH, FALSE);
    } else if (id == 0) {
      ::MoveWindow(c, margin, margin, iconSize, iconSize, FALSE);
    }
  }
  int x = (clientW - rowW) / 2;
  for (const ButtonDesc& b : buttons) {
    ::MoveWindow(::GetDlgItem(dialog, b.id), x, margin + textH + margin, buttonW, buttonH, FALSE);
    x += buttonW + gap;
  }
}

void CreateParts(HWND dialog, const ScrollingBox& box) {
  ::SetWindowTextW(dialog, box.caption->c_str());
  const WPARAM font = reinterpret_cast<WPARAM>(box.font->font);
  if (const wchar_t* name = IconOf(box.style.icon)) {
    HWND icon = ::CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_ICON, 0, 0, 0, 0, dialog,
                                  reinterpret_cast<HMENU>(0), box.instance, nullptr);
    if (icon) ::SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconW(nullptr, name)), 0);
  }
  RegisterTextView(box.instance);
  HWND text = ::CreateWindowExW(0, kTextViewClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL, 0, 0,
                                0, 0, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextId)),
                                box.instance, nullptr);
  if (text) ::SendMessageW(text, WM_SETFONT, font, FALSE);
  bool first = true;
  for (const ButtonDesc& b : ButtonsOf(box.style.buttons)) {
    HWND button = ::CreateWindowExW(0, L"Button", b.label,
                                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | (first ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                                    0, 0, 0, 0, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.id)),
                                    box.instance, nullptr);
    if (button) ::SendMessageW(button, WM_SETFONT, font, FALSE);
    first = false;
  }
}

// What the box answers when the user cancels it (Escape, the close box):
// Cancel where it has one, OK where OK is its only button, else nothing.
int CancelAnswer(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::Ok: return IDOK;
    case BoxButtons::OkCancel:
    case BoxButtons::YesNoCancel: return IDCANCEL;
    default: return 0;
  }
}

INT_PTR CALLBACK ScrollingBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  switch (message) {
    case WM_INITDIALOG: {
      const auto* box = reinterpret_cast<const ScrollingBox*>(lParam);
      ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      CreateParts(dialog, *box);
      LayOut(dialog, *box);
      // Wrapped once, at its width.
      ::SetWindowTextW(::GetDlgItem(dialog, kTextId), box->text->c_str());
      const int first = ButtonsOf(box->style.buttons).front().id;
      ::SendMessageW(dialog, DM_SETDEFID, first, 0);
      ::SetFocus(::GetDlgItem(dialog, first));
      return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
      const auto* box = reinterpret_cast<const ScrollingBox*>(::GetWindowLongPtrW(dialog, DWLP_USER));
      const int id = LOWORD(wParam);
      if (!box || HIWORD(wParam) > BN_CLICKED) return FALSE;
      if (id == IDCANCEL) {
        if (const int answer = CancelAnswer(box->style.buttons)) ::EndDialog(dialog, answer);
        return TRUE;
      }
      for (const ButtonDesc& b : ButtonsOf(box->style.buttons))
        if (b.id == id) {
          ::EndDialog(dialog, id);
          return TRUE;
        }
      return FALSE;
    }
    case WM_MOUSEWHEEL:
      // The wheel scrolls the text wherever the focus is.
      if (HWND text = ::GetDlgItem(dialog, kTextId)) ::SendMessageW(text, message, wParam, lParam);
      return TRUE;
    default: return FALSE;
  }
}

// An empty dialog template: the parts are made and placed when it opens.
struct alignas(4) EmptyTemplate {
  DLGTEMPLATE dialog;
  WORD menu, windowClass, title;
};

}  // namespace

void Win32Platform::DoOpenBox(Handle owner, const std::string& text, const std::string& caption,
                            BoxStyle style, BoxClosed closed) {
  state_->Init();
  const std::wstring wtext = Widen(text), wcaption = Widen(caption);
  // The application's own box belongs to its hidden window; no mouse
  // capture survives it.
  HWND ownerWindow = owner ? Wnd(owner) : state_->application.hwnd;
  if (!owner) ::ReleaseCapture();
  const MessageFont font;
  const RECT area = WorkAreaOf(ownerWindow);
  int id = -1;
  if (!FitsSystemBox(wtext, font, area)) {
    const ScrollingBox box{&wtext, &wcaption, style, &font, area, state_->instance};
    EmptyTemplate tmpl = {};
    tmpl.dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    tmpl.dialog.dwExtendedStyle = WS_EX_DLGMODALFRAME;
    id = static_cast<int>(::DialogBoxIndirectParamW(state_->instance, &tmpl.dialog, ownerWindow, ScrollingBoxProc,
                                                    reinterpret_cast<LPARAM>(&box)));
  }
  // The system's box where the text fits, or where ours could not open.
  if (id <= 0) id = ::MessageBoxW(ownerWindow, wtext.c_str(), wcaption.c_str(), FlagsOf(style));
  closed(ResultOf(id));
}

}  // namespace ui
