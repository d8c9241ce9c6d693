// Wine's debug trace of the program under test, which run.sh collects in one
// file: the calls to MessageBeep the relay trace logs.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// The times (ms) at which process pid called MessageBeep, and its arguments.
struct BeepLog {
  std::vector<double> times;
  std::vector<std::string> args;
};
BeepLog ReadBeeps(DWORD pid);

double MedianGap(const std::vector<double>& times);

}  // namespace e2e
