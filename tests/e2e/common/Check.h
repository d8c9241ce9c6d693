// The checks of the end-to-end drivers: a failed check is recorded in the
// running case with its file and line, and values are shown readably in the
// message. Shared by the Wine driver and the native one.
#pragma once

#include <string>

namespace e2e {

// Records a failed check in the running case; returns the condition.
bool CheckAt(const char* file, int line, bool condition, const std::string& what);
#define CHECK(cond, what) ::e2e::CheckAt(__FILE__, __LINE__, (cond), (what))
#define CHECK_EQ(a, b, what)                                          \
  ::e2e::CheckAt(__FILE__, __LINE__, (a) == (b),                      \
                 std::string(what) + ": got " + ::e2e::Show(a) + ", expected " + ::e2e::Show(b))

// A text in quotes, with its line breaks and other control bytes escaped.
std::string Show(const std::string& s);
inline std::string Show(const char* s) { return Show(std::string(s ? s : "")); }
std::string Show(long long v);
inline std::string Show(int v) { return Show(static_cast<long long>(v)); }
inline std::string Show(unsigned v) { return Show(static_cast<long long>(v)); }
inline std::string Show(long v) { return Show(static_cast<long long>(v)); }
inline std::string Show(unsigned long v) { return Show(static_cast<long long>(v)); }
inline std::string Show(unsigned long long v) { return Show(static_cast<long long>(v)); }
inline std::string Show(bool v) { return v ? "true" : "false"; }

}  // namespace e2e
