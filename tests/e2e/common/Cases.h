// Named end-to-end cases, the tables that hold them, and the run that prints
// one PASS or FAIL line per case (the test command counts those lines), with
// each failed check indented under it. Also the drivers' clock and bounded
// waits. Shared by the Wine driver and the native one.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace e2e {

struct Case {
  const char* name;
  std::function<void()> run;
};
// The cases of one area, in the order they run.
using CaseTable = std::vector<Case>;
// A case file's table, made when the driver asks for it.
using CaseTableOf = CaseTable (*)();

// The tables one after the other, as one.
CaseTable Joined(std::initializer_list<CaseTableOf> tables);

// Runs the cases whose name contains filter (all for an empty one), one
// after the other; prints PASS or FAIL per case with its failed checks and
// any exception that left it; returns the number that failed.
int RunCases(const CaseTable& cases, const std::string& filter);

// Adds a failure to the case that runs; outside a case it is dropped.
void RecordFailure(const std::string& what);

// Milliseconds on a steady clock.
double NowMs();

// What a wait does besides looking: pump runs before every look at the
// condition (a driver takes its events off the queue there); idle runs
// between looks (by default a sleep of 10 ms).
void SetPump(std::function<void()> pump);
void SetIdle(std::function<void()> idle);

// Waits up to timeoutMs for condition; true when it held.
bool WaitFor(const std::function<bool()>& condition, double timeoutMs);

// Waits ms, pumping all the while.
void Pause(double ms);

}  // namespace e2e
