// The Wine driver's agent: runs under Wine in the driver's virtual desktop,
// starts velmora.exe there and does what the driver asks of it from outside
// the program's process, through the Windows API. It reads one JSON request
// a line on standard input and writes one answer a line on standard output,
// {"id": N, "ok": true, ...} or {"id": N, "error": "why"}. See wine.js.
#include <windows.h>

#include <cstdio>
#include <deque>
#include <string>

#include "Agent.h"

namespace agent {

// Runs a request loop on two threads. ReadLines cuts standard input into lines and queues them
// under g_lock; main takes them off in order, handles window messages in between, and hands each
// line to Answer, which looks up the op, runs it on main's thread and writes the reply. A long op
// therefore holds back the requests behind it. At the end of input the queue is emptied first,
// then EndPrograms runs. The functions at the top are helpers for text, windows and waiting.
std::wstring Wide(const std::string& s) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), nullptr, 0);
  std::wstring out(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), out.data(), n);
  return out;
}

std::string Utf8(const std::wstring& s) {
  if (s.empty()) return {};
  // The last two arguments must be null for CP_UTF8, or the call fails.
  const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), (int)s.size(), nullptr, 0, nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, s.data(), (int)s.size(), out.data(), n, nullptr, nullptr);
  return out;
}

// Names longer than 63 characters come back cut to fit the buffer.
std::wstring ClassOf(HWND h) {
  wchar_t buf[64] = {};
  GetClassNameW(h, buf, 64);
  return buf;
}

// Sends the messages itself because GetWindowTextW does not fetch the text of a control in another
// process. The timeouts keep a hung window from blocking the agent; it then gives an empty string.
std::wstring TextOf(HWND h) {
  DWORD_PTR len = 0;
  if (!SendMessageTimeoutW(h, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 3000, &len)) return {};
  std::wstring buf(len + 1, L'\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutW(h, WM_GETTEXT, len + 1, (LPARAM)buf.data(), SMTO_ABORTIFHUNG, 5000, &got);
  // got stays 0 if the second message times out. The cap at len drops the terminator's place and
  // guards against a larger reply.
  buf.resize(got <= len ? got : len);
  return buf;
}

// Right and bottom are exclusive, so left 10 and right 110 give w 100.
std::string RectJson(const RECT& r) {
  return Obj().Int("x", r.left).Int("y", r.top).Int("w", r.right - r.left).Int("h", r.bottom - r.top).Text();
}

void Pause(DWORD ms) {
  WaitFor([] { return false; }, ms);
}

// Created once, on the first call. A window's messages go to the thread that created it, so main
// calls this before anything else can.
HWND OwnWindow() {
  static HWND hwnd = [] {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
    wc.lpszClassName = L"VelmoraE2eAgent";
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"e2e agent", WS_OVERLAPPEDWINDOW, 600, 500, 200, 120,
                           nullptr, nullptr, wc.hInstance, nullptr);
  }();
  return hwnd;
}

}  // namespace agent

namespace {

using namespace agent;

// Lines from standard input, read on a thread of their own so that the
// agent's thread keeps handling its window's messages.
CRITICAL_SECTION g_lock;
// Shared by both threads and touched only under g_lock, as is g_eof.
std::deque<std::string> g_lines;
bool g_eof = false;
HANDLE g_ready;

// Bytes after the last newline wait in pending, so a request split over two reads is queued whole.
DWORD WINAPI ReadLines(void*) {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  std::string pending;
  char buf[65536];
  DWORD n = 0;
  while (ReadFile(in, buf, sizeof buf, &n, nullptr) && n > 0) {
    pending.append(buf, n);
    size_t at;
    while ((at = pending.find('\n')) != std::string::npos) {
      EnterCriticalSection(&g_lock);
      g_lines.push_back(pending.substr(0, at));
      LeaveCriticalSection(&g_lock);
      pending.erase(0, at + 1);
      SetEvent(g_ready);
    }
  }
  EnterCriticalSection(&g_lock);
  g_eof = true;
  LeaveCriticalSection(&g_lock);
  SetEvent(g_ready);
  return 0;
}

// WriteFile may take part of the data, so it repeats until all is written, and gives up silently
// on an error.
void Write(const std::string& line) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  const std::string s = line + "\n";
  for (size_t done = 0; done < s.size();) {
    DWORD n = 0;
    if (!WriteFile(out, s.data() + done, (DWORD)(s.size() - done), &n, nullptr) || n == 0) return;
    done += n;
  }
}

// Each table ends with an entry whose name is null. An unknown name gives nullptr.
Op Find(const std::string& name) {
  for (const OpEntry* table : {kProgramOps, kInputOps, kResourceOps})
    for (const OpEntry* e = table; e->name; ++e)
      if (name == e->name) return e->run;
  return nullptr;
}

void Answer(const std::string& line) {
  Request r;
  std::string why;
  if (!r.Parse(line, why)) {
    Write(Obj().Int("id", -1).Str("error", "a request the agent cannot read: " + why).Text());
    return;
  }
  const long long id = (long long)r.Num("id", -1);
  const Op op = Find(r.Str("op"));
  if (!op) {
    Write(Obj().Int("id", id).Str("error", "the agent has no op " + r.Str("op")).Text());
    return;
  }
  Obj out;
  // Set before the op runs. If it throws, out is dropped and a new object carries the error, so no
  // half-filled answer is sent.
  out.Int("id", id).Bool("ok", true);
  try {
    op(r, out);
  } catch (const Fail& f) {
    Write(Obj().Int("id", id).Str("error", f.why).Text());
    return;
  } catch (const std::exception& e) {
    Write(Obj().Int("id", id).Str("error", std::string("the agent failed: ") + e.what()).Text());
    return;
  }
  Write(out.Text());
}

}  // namespace

void EndPrograms();  // Program.cpp: ends every program the agent started

int main() {
  InitializeCriticalSection(&g_lock);
  // Auto-reset: several SetEvent calls may merge into one wake-up, which is why main empties the
  // whole queue each time.
  g_ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  OwnWindow();
  // Closes just the handle; the thread runs on.
  CloseHandle(CreateThread(nullptr, 0, ReadLines, nullptr, 0, nullptr));
  Write("{\"ready\":true}");
  for (;;) {
    MsgWaitForMultipleObjects(1, &g_ready, FALSE, INFINITE, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    for (;;) {
      std::string line;
      bool eof, got = false;
      EnterCriticalSection(&g_lock);
      // End of input counts once the queue is empty, so requests already received still get
      // answers.
      eof = g_eof && g_lines.empty();
      if (!g_lines.empty()) {
        line = std::move(g_lines.front());
        g_lines.pop_front();
        got = true;
      }
      LeaveCriticalSection(&g_lock);
      if (eof) {
        EndPrograms();
        return 0;
      }
      if (!got) break;
      if (!line.empty()) Answer(line);
    }
  }
}
