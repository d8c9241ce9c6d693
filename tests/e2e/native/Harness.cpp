// The native driver's harness: case bookkeeping, readable values, waits.
#include "Harness.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace {
// Points into the running RunCases loop and is null outside a case; CheckAt then still returns its
// result but records nothing.
std::vector<std::string>* g_failures = nullptr;
std::function<void()> g_pump;
}  // namespace

std::string Show(const std::string& s) {
  std::string out = "\"";
  // Unsigned, so UTF-8 bytes from 0x80 up are not negative and do not fall into the c < 32 branch;
  // they pass through unchanged.
  for (unsigned char c : s) {
    char buf[8];
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c < 32) { snprintf(buf, sizeof buf, "\\x%02X", c); out += buf; }
    else out += static_cast<char>(c);
  }
  return out + "\"";
}
std::string Show(long long v) { return std::to_string(v); }

bool CheckAt(const char* file, int line, bool condition, const std::string& what) {
  if (!condition && g_failures) {
    const char* base = strrchr(file, '/');
    g_failures->push_back(std::string(base ? base + 1 : file) + ":" + std::to_string(line) + ": " + what);
  }
  return condition;
}

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void SetPump(std::function<void()> pump) { g_pump = std::move(pump); }

bool WaitFor(const std::function<bool()>& condition, double timeoutMs) {
  const double end = NowMs() + timeoutMs;
  for (;;) {
    // Pumping first lets the condition see events that have just arrived. The deadline is tested
    // last, so even a timeout of 0 checks the condition once.
    if (g_pump) g_pump();
    if (condition()) return true;
    if (NowMs() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void Pause(double ms) {
  // A condition that never holds uses up the whole time while the pump keeps running, which a
  // plain sleep would not do.
  WaitFor([] { return false; }, ms);
}

int RunCases(const std::vector<Case>& cases, const std::string& filter) {
  int failed = 0;
  for (const Case& c : cases) {
    if (!filter.empty() && std::string(c.name).find(filter) == std::string::npos) continue;
    std::vector<std::string> failures;
    g_failures = &failures;
    const double start = NowMs();
    try {
      c.run();
    } catch (const std::exception& e) {
      failures.push_back(std::string("exception: ") + e.what());
    }
    // The list dies at the end of this iteration, so the pointer must not outlive it.
    g_failures = nullptr;
    const long ms = static_cast<long>(NowMs() - start);
    printf("%s %s (%ld ms)\n", failures.empty() ? "PASS" : "FAIL", c.name, ms);
    for (const std::string& f : failures) printf("  %s\n", f.c_str());
    failed += !failures.empty();
    // Flushed per case, so finished results are out even if a later case kills the driver.
    fflush(stdout);
  }
  return failed;
}

}  // namespace e2e
