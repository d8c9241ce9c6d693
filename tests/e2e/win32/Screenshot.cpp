// The screen DC of another process does not show every window's surface, so
// the X server's own picture is taken, by ImageMagick's import (a Unix
// program Wine runs).
#include "Screenshot.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Program.h"

namespace e2e {

void Screenshot(const char* name) {
  std::wstring cmd = L"import -window root \"" + g_paths.shots + L"/" +
                     std::wstring(name, name + strlen(name)) + L".png\"";
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(L"Z:\\usr\\bin\\import", cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &si, &pi)) {
    printf("  (no screenshot %s: cannot run import)\n", name);
    return;
  }
  WaitForSingleObject(pi.hProcess, 20000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

}  // namespace e2e
