// Failed checks go to the case that runs (see Cases.cpp); values as text.
#include "common/Check.h"

#include <cstdio>
#include <cstring>

#include "common/Cases.h"

namespace e2e {

// Puts values into readable text for failure messages and passes each failed check on with its
// file name and line. Control bytes without a short form become two hex digits, so a tab shows as
// \x09, while bytes from 128 up pass unchanged.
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

std::string Show(long long v) { return std::to_string(v); }

bool CheckAt(const char* file, int line, bool condition, const std::string& what) {
  if (!condition) {
    // Only the name after the last slash is kept; a path without one is used whole.
    const char* base = strrchr(file, '/');
    RecordFailure(std::string(base ? base + 1 : file) + ":" + std::to_string(line) + ": " + what);
  }
  return condition;
}

}  // namespace e2e
