// A small test harness for the Win32 check programs: named cases, checks
// that carry their caller's file and line, and a PASS or FAIL line per case.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace e2e {

// Records a failed check in the running case; returns the condition.
bool CheckAt(const char* file, int line, bool condition, const std::string& what);
#define CHECK(cond, what) ::e2e::CheckAt(__FILE__, __LINE__, (cond), (what))
#define CHECK_EQ(a, b, what) \
  ::e2e::CheckAt(__FILE__, __LINE__, (a) == (b), std::string(what) + ": got " + ::e2e::Show(a) + ", expected " + ::e2e::Show(b))

std::string Show(const std::wstring& s);
std::string Show(const std::string& s);
std::string Show(const wchar_t* s);
std::string Show(long long v);
inline std::string Show(int v) { return Show(static_cast<long long>(v)); }
inline std::string Show(unsigned v) { return Show(static_cast<long long>(v)); }
inline std::string Show(unsigned long v) { return Show(static_cast<long long>(v)); }
inline std::string Show(long v) { return Show(static_cast<long long>(v)); }
inline std::string Show(bool v) { return v ? "true" : "false"; }
std::string Show(HWND h);
std::string Utf8(const std::wstring& s);

struct Case {
  const char* name;
  std::function<void()> run;
};

// Runs the cases whose name contains filter (all for an empty one), one
// after the other; prints PASS or FAIL per case; returns the failures.
int RunCases(const std::vector<Case>& cases, const std::wstring& filter);

// Waits up to timeoutMs for condition, polling and handling the messages of
// the calling thread's windows; true when it held.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs);

}  // namespace e2e
