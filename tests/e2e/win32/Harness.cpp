// The check programs' harness: wide texts and handles made readable, and
// the message pump of the waits.
#include "Harness.h"

#include <cstdio>

namespace e2e {

std::string Utf8(const std::wstring& s) {
  if (s.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), (int)s.size(), nullptr, 0, nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, s.data(), (int)s.size(), out.data(), n, nullptr, nullptr);
  return out;
}

std::string Show(const std::wstring& s) { return Show(Utf8(s)); }
std::string Show(const wchar_t* s) { return Show(std::wstring(s ? s : L"")); }
std::string Show(HWND h) {
  char buf[32];
  snprintf(buf, sizeof buf, "hwnd %p", (void*)h);
  return buf;
}

void PumpMessagesWhileWaiting() {
  SetPump([] {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  });
  // Between looks: until a message comes, 20 ms at most.
  SetIdle([] { MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT); });
}

}  // namespace e2e
