// The end-to-end driver: starts the real velmora.exe, drives it as a user
// would through the Windows API from outside its process, and checks what it
// shows. Usage: velmora_e2e VELMORA.EXE SCREENSHOT_DIR [CASE_FILTER]
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "Cases.h"
#include "Harness.h"
#include "Program.h"

namespace e2e {
Paths g_paths;
}

int wmain(int argc, wchar_t** argv) {
  using namespace e2e;
  if (argc < 3) {
    fprintf(stderr, "usage: velmora_e2e VELMORA.EXE SCREENSHOT_DIR [CASE_FILTER]\n");
    return 2;
  }
  g_paths.exe = argv[1];
  g_paths.shots = argv[2];
  const std::wstring filter = argc > 3 ? argv[3] : L"";
  if (const wchar_t* trace = _wgetenv(L"VELMORA_E2E_TRACE")) g_paths.trace = trace;
  PumpMessagesWhileWaiting();
  const CaseTable cases = Joined({SetupAndKeyboardCases, ConversionAndErrorBoxCases, ShowAndSnowCases,
                                  HelpAndBeepCases, FocusAndNoticesCases});
  return RunCases(cases, Utf8(filter)) ? 1 : 0;
}
