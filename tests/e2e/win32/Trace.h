// Wine's debug trace of the program under test, which run.sh collects in one
// file: the calls to MessageBeep the relay trace logs, and whatever else a
// process's debug channels said.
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

// The lines process pid wrote (its debug channels need +pid), without their
// time stamp and process and thread numbers.
std::vector<std::string> TraceLinesOf(DWORD pid);

}  // namespace e2e
