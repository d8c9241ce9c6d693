// Case bookkeeping, the clock and the waits.
#include "common/Cases.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

namespace e2e {

namespace {
// Runs cases one at a time and gathers their failed checks through a shared pointer to the current
// case's list, which is set only while that case runs. Waiting is a polling loop around two
// replaceable hooks, and a plain pause is the same loop with a condition that stays false.
std::vector<std::string>* g_failures = nullptr;
std::function<void()> g_pump;
std::function<void()> g_idle;
}  // namespace

CaseTable Joined(std::initializer_list<CaseTableOf> tables) {
  CaseTable all;
  for (CaseTableOf table : tables)
    for (Case& c : table()) all.push_back(std::move(c));
  return all;
}

void RecordFailure(const std::string& what) {
  if (g_failures) g_failures->push_back(what);
}

int RunCases(const CaseTable& cases, const std::string& filter) {
  int failed = 0;
  for (const Case& c : cases) {
    if (!filter.empty() && std::string(c.name).find(filter) == std::string::npos) continue;
    std::vector<std::string> failures;
    g_failures = &failures;
    const double start = NowMs();
    try {
      c.run();
    } catch (const std::exception& e) {
      // An exception counts as one more failure of this case, so the cases after it still run.
      failures.push_back(std::string("exception: ") + e.what());
    }
    // The list is a local of this iteration, so the pointer is cleared before the list goes away.
    g_failures = nullptr;
    const long ms = static_cast<long>(NowMs() - start);
    printf("%s %s (%ld ms)\n", failures.empty() ? "PASS" : "FAIL", c.name, ms);
    for (const std::string& f : failures) printf("  %s\n", f.c_str());
    failed += !failures.empty();
    // Flushed per case, so finished results are already out if a later case ends the process.
    fflush(stdout);
  }
  return failed;
}

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void SetPump(std::function<void()> pump) { g_pump = std::move(pump); }
void SetIdle(std::function<void()> idle) { g_idle = std::move(idle); }

bool WaitFor(const std::function<bool()>& condition, double timeoutMs) {
  const double end = NowMs() + timeoutMs;
  for (;;) {
    if (g_pump) g_pump();
    // Looked at before the deadline is tested, so even a timeout of 0 gives the condition one
    // look.
    if (condition()) return true;
    if (NowMs() >= end) return false;
    if (g_idle) g_idle();
    else std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void Pause(double ms) {
  WaitFor([] { return false; }, ms);
}

}  // namespace e2e
