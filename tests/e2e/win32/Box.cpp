// Reading and closing a message box of another process.
#include "Box.h"

#include "Capture.h"
#include "Harness.h"
#include "Program.h"

namespace e2e {

// Takes a message box apart through its child windows, measures the icon from screen pixels, and
// closes the box by posting a click and then polling until its handle is gone.
Box ReadBox(HWND hwnd) {
  Box b;
  b.hwnd = hwnd;
  if (!hwnd) return b;
  b.text = TextOf(GetDlgItem(hwnd, 0xFFFF));
  for (HWND c : ChildrenOf(hwnd)) {
    if (!IsWindowVisible(c)) continue;
    if (ClassOf(c) == L"Button") b.buttons.push_back(c);
    if (ClassOf(c) == L"Static" && (GetWindowLongW(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
        SendMessageW(c, STM_GETICON, 0, 0) != 0)
      b.icon = c;
  }
  return b;
}

size_t RedPixelsOfIcon(HWND icon) {
  RECT r;
  GetWindowRect(icon, &r);
  Capture c = CaptureScreen(r.left, r.top, r.right - r.left, r.bottom - r.top);
  size_t n = 0;
  for (DWORD p : c.pixels) {
    const int red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
    n += red > 150 && green < 100 && blue < 100;
  }
  return n;
}

Tally FaceOfBoxIn(const Capture& picture, const RECT& boxClient) {
  return TallyOf(picture, boxClient, {}, GetSysColor(COLOR_BTNFACE));
}

void CloseBoxWithOk(const Box& b) {
  // Posted rather than sent, so the driver does not block inside the box's handler; with no button
  // or several, nothing is pressed and only the wait runs.
  if (b.buttons.size() == 1) PostMessageW(b.buttons[0], BM_CLICK, 0, 0);
  WaitFor([&] { return !IsWindow(b.hwnd); }, kWait);
}

}  // namespace e2e
