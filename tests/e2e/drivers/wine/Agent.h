// What the agent's ops share: texts, windows of the program under test, the
// wait that keeps the agent's own window answering, and a failed op.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "Json.h"

namespace agent {

// Thrown by an op that cannot do what it was asked; its answer is {"error": why}.
struct Fail {
  std::string why;
};

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& s);
std::wstring ClassOf(HWND h);
std::wstring TextOf(HWND h);  // the whole text, however long
std::string RectJson(const RECT& r);  // {"x":..,"y":..,"w":..,"h":..}

// Waits up to ms for condition, handling the agent's own messages meanwhile.
template <class F>
bool WaitFor(F condition, DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    if (condition()) return true;
    if ((LONG)(GetTickCount() - end) >= 0) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}
void Pause(DWORD ms);

// The ops: each takes the request and returns the answer's fields.
using Op = void (*)(const Request&, Obj&);
struct OpEntry {
  const char* name;
  Op run;
};
extern const OpEntry kProgramOps[];
extern const OpEntry kInputOps[];
extern const OpEntry kResourceOps[];

// The agent's own window: somewhere for the activation to go, and a window
// of another process to name in a message to the program.
HWND OwnWindow();

}  // namespace agent
