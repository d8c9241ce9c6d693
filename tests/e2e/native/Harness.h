// The native driver's harness: named cases, checks that carry their caller's
// file and line, bounded waits that keep the X event queue drained, and a
// PASS or FAIL line per case.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace e2e {

// Records a failed check in the running case; returns the condition.
bool CheckAt(const char* file, int line, bool condition, const std::string& what);
#define CHECK(cond, what) ::e2e::CheckAt(__FILE__, __LINE__, (cond), (what))
#define CHECK_EQ(a, b, what)                                          \
  ::e2e::CheckAt(__FILE__, __LINE__, (a) == (b),                      \
                 std::string(what) + ": got " + ::e2e::Show(a) + ", expected " + ::e2e::Show(b))

std::string Show(const std::string& s);
inline std::string Show(const char* s) { return Show(std::string(s ? s : "")); }
std::string Show(long long v);
inline std::string Show(int v) { return Show(static_cast<long long>(v)); }
inline std::string Show(unsigned v) { return Show(static_cast<long long>(v)); }
inline std::string Show(long v) { return Show(static_cast<long long>(v)); }
inline std::string Show(unsigned long v) { return Show(static_cast<long long>(v)); }
inline std::string Show(bool v) { return v ? "true" : "false"; }

struct Case {
  const char* name;
  std::function<void()> run;
};

// Runs the cases whose name contains filter (all for an empty one); prints
// PASS or FAIL per case with its failed checks; returns the failures.
int RunCases(const std::vector<Case>& cases, const std::string& filter);

// Milliseconds on a steady clock.
double NowMs();

// Called by every wait, so that events the driver listens for (the bell)
// are taken off the queue while it waits.
void SetPump(std::function<void()> pump);

// Waits up to timeoutMs for condition, polling every 10 ms; true when it held.
bool WaitFor(const std::function<bool()>& condition, double timeoutMs);

// Waits ms, pumping all the while.
void Pause(double ms);

}  // namespace e2e
