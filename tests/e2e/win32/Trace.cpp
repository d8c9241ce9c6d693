// Reading the relay trace's lines, such as
// "1234.567:0120:0124:Call user32.MessageBeep(00000000) ret=...".
#include "Trace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Program.h"

namespace e2e {

// A trace that cannot be opened gives an empty log, the same result as a process that never
// beeped.
BeepLog ReadBeeps(DWORD pid) {
  BeepLog log;
  FILE* f = _wfopen(g_paths.trace.c_str(), L"rb");
  if (!f) return log;
  char line[512];
  char pidField[16];
  // Lower-case hex padded to four digits, so 0x120 becomes ":0120:"; the leading colon means a
  // line needs its time stamp to match.
  snprintf(pidField, sizeof pidField, ":%04lx:", pid);
  while (fgets(line, sizeof line, f)) {
    const char* call = strstr(line, "Call user32.MessageBeep(");
    if (!call || !strstr(line, pidField)) continue;
    // atof stops at the first colon, so "1234.567:0120:..." gives 1234567 ms.
    log.times.push_back(atof(line) * 1000.0);
    // 24 is the length of the text searched for, so this takes the eight hex digits after the
    // parenthesis.
    log.args.push_back(std::string(call + 24, 8));
  }
  fclose(f);
  return log;
}

std::vector<std::string> TraceLinesOf(DWORD pid) {
  std::vector<std::string> lines;
  FILE* f = _wfopen(g_paths.trace.c_str(), L"rb");
  if (!f) return lines;
  char line[1024];
  char pidField[16];
  const int n = snprintf(pidField, sizeof pidField, "%04lx:", pid);
  while (fgets(line, sizeof line, f)) {
    // "PID:TID:class:channel:..." or, with time stamps, "TIME:PID:TID:...".
    const char* p = line;
    // The process number is accepted only at the line's start or right after its first colon;
    // other lines are dropped.
    if (strncmp(p, pidField, n) != 0) {
      const char* colon = strchr(line, ':');
      if (!colon || strncmp(colon + 1, pidField, n) != 0) continue;
      p = colon + 1;
    }
    const char* rest = strchr(p + n, ':');  // past the thread number
    std::string s = rest ? rest + 1 : p + n;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    lines.push_back(s);
  }
  fclose(f);
  return lines;
}

}  // namespace e2e
