// The check programs' harness: case bookkeeping and readable values.
#include "Harness.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace e2e {

namespace {
std::vector<std::string>* g_failures = nullptr;
}

std::string Utf8(const std::wstring& s) {
  if (s.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), (int)s.size(), nullptr, 0, nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, s.data(), (int)s.size(), out.data(), n, nullptr, nullptr);
  return out;
}

std::string Show(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    char buf[8];
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c < 32) { snprintf(buf, sizeof buf, "\\x%02X", c); out += buf; }
    else out += static_cast<char>(c);
  }
  return out + "\"";
}
std::string Show(const std::wstring& s) { return Show(Utf8(s)); }
std::string Show(const wchar_t* s) { return Show(std::wstring(s ? s : L"")); }
std::string Show(long long v) { return std::to_string(v); }
std::string Show(HWND h) {
  char buf[32];
  snprintf(buf, sizeof buf, "hwnd %p", (void*)h);
  return buf;
}

bool CheckAt(const char* file, int line, bool condition, const std::string& what) {
  if (!condition && g_failures) {
    const char* base = strrchr(file, '/');
    g_failures->push_back(std::string(base ? base + 1 : file) + ":" + std::to_string(line) + ": " + what);
  }
  return condition;
}

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    if (GetTickCount() - start >= timeoutMs) return condition();
    // The driver's own windows, when it has some, answer while it waits.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
}

int RunCases(const std::vector<Case>& cases, const std::wstring& filter) {
  int failed = 0;
  for (const Case& c : cases) {
    const std::wstring wname(c.name, c.name + strlen(c.name));
    if (!filter.empty() && wname.find(filter) == std::wstring::npos) continue;
    std::vector<std::string> failures;
    g_failures = &failures;
    const DWORD start = GetTickCount();
    try {
      c.run();
    } catch (const std::exception& e) {
      failures.push_back(std::string("exception: ") + e.what());
    }
    g_failures = nullptr;
    const DWORD ms = GetTickCount() - start;
    if (failures.empty()) {
      printf("PASS %s (%lu ms)\n", c.name, ms);
    } else {
      ++failed;
      printf("FAIL %s (%lu ms)\n", c.name, ms);
      for (const std::string& f : failures) printf("  %s\n", f.c_str());
    }
    fflush(stdout);
  }
  return failed;
}

}  // namespace e2e
