// The snowfall benchmark: on one maximized window, the time a tick takes to
// paint its dots the per-pixel way (the client size read twice and one
// SetPixel a dot) against the project's own canvas, from the same seeds, with
// a check that both ways painted exactly the same pixels; then the memory a
// 10,000,000-dot tick takes. Usage: velmora_bench; for bench/run.sh's
// measure of the real program between ticks: velmora_bench
// --start-idle-show VELMORA.EXE, then velmora_bench --close-show.
// The library's headers come before <windows.h>, whose macros
// (DEFAULT_CHARSET, MessageBox) would otherwise rename the library's names.
#include "Application.h"
#include "Form.h"
#include "Random.h"
#include "SnowfallCommon.h"
#include "win32/Win32PlatformClass.h"

#include <windows.h>
#include <psapi.h>

#include "Capture.h"
#include "Win32Bench.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The per-pixel way, kept as the reference: what a canvas that calls the
// system for every dot does.
double PerPixelTick(HWND hwnd, std::uint32_t seed, long long count) {
  RandSeed = seed;
  const double start = Now();
  HDC dc = GetDC(hwnd);
  for (long long i = 0; i < count; ++i) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int x = Random(rc.right);
    GetClientRect(hwnd, &rc);
    const int y = Random(rc.bottom);
    SetPixel(dc, x, y, RGB(255, 255, 255));
  }
  ReleaseDC(hwnd, dc);
  Pump();
  return Now() - start;
}

// The project's canvas, used as the snowfall tick uses it.
double CanvasTick(TForm* form, ui::Win32Platform& platform, std::uint32_t seed, long long count) {
  RandSeed = seed;
  const double start = Now();
  CanvasLoop(form, count);
  platform.FlushPixels();  // what the message loop does when the tick returns
  Pump();
  return Now() - start;
}

SIZE_T PrivateBytes(SIZE_T* peak) {
  PROCESS_MEMORY_COUNTERS_EX pmc = {};
  pmc.cb = sizeof(pmc);
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof(pmc));
  if (peak) *peak = pmc.PeakPagefileUsage;
  return pmc.PrivateUsage;
}

// Starts the real program with a show of 10 dots every 100 ms and leaves it
// running, so that bench/run.sh can read its processor time from the system.
int StartIdleShow(const wchar_t* exe) {
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  std::wstring cmd = L"\"" + std::wstring(exe) + L"\"";
  if (!CreateProcessW(exe, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 1;
  WaitForInputIdle(pi.hProcess, 10000);
  HWND main = nullptr;
  for (int i = 0; i < 200 && !main; ++i, Sleep(50)) main = FindWindowW(L"VelmoraForm", L"Velmora 1.0");
  std::vector<std::pair<LONG, HWND>> edits;
  HWND button = nullptr;
  for (HWND c = main ? GetWindow(main, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT)) {
    wchar_t cls[16];
    GetClassNameW(c, cls, 16);
    RECT r;
    GetWindowRect(c, &r);
    MapWindowPoints(HWND_DESKTOP, main, reinterpret_cast<POINT*>(&r), 2);
    if (!lstrcmpiW(cls, L"Edit")) edits.push_back({r.top, c});
    if (!lstrcmpiW(cls, L"Button") && r.left == 80) button = c;
  }
  if (edits.size() != 3 || !button) return 1;
  std::sort(edits.begin(), edits.end());
  SendMessageW(edits[0].second, WM_SETTEXT, 0, (LPARAM)L"100");
  SendMessageW(edits[1].second, WM_SETTEXT, 0, (LPARAM)L"10");
  SendMessageW(edits[2].second, WM_SETTEXT, 0, (LPARAM)L"0");
  PostMessageW(button, BM_CLICK, 0, 0);
  for (int i = 0; i < 100 && !IsZoomed(main); ++i) Sleep(50);
  return IsZoomed(main) ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && !wcscmp(argv[1], L"--start-idle-show")) return StartIdleShow(argv[2]);
  if (argc == 2 && !wcscmp(argv[1], L"--close-show")) {
    HWND main = FindWindowW(L"VelmoraForm", L"Velmora 1.0");
    if (main) PostMessageW(main, WM_CLOSE, 0, 0);
    return main ? 0 : 1;
  }
  auto owned = std::make_unique<ui::Win32Platform>();
  ui::Win32Platform& platform = *owned;
  TApplication app(std::move(owned));
  Application = &app;
  const BenchWindow bench = OpenBenchWindow();
  TBenchForm* const form = bench.form;
  const HWND hwnd = bench.hwnd;
  const int w = bench.width, h = bench.height;

  // Memory first, while nothing else has grown the process; one small tick
  // before it lets the system make what it makes once for drawing. The peak
  // is read after the loop, after the batch is drawn, and after the screen
  // update, which the system does the same for every way of drawing.
  {
    Clear(hwnd);
    CanvasTick(form, platform, 1, 10000);
    Clear(hwnd);
    SIZE_T peak0 = 0, peak1 = 0, peak2 = 0, peak3 = 0;
    const SIZE_T before = PrivateBytes(&peak0);
    RandSeed = 1;
    CanvasLoop(form, 10000000);
    PrivateBytes(&peak1);
    const std::size_t scratch = platform.PixelScratchBytes();
    platform.FlushPixels();
    PrivateBytes(&peak2);
    Pump();
    PrivateBytes(&peak3);
    (void)before;
    printf("a 10,000,000-dot tick: the form's pixel mask holds %lld bytes (the client area at one bit a pixel: %lld bytes);\n"
           "  the process's peak private bytes, as the system reports them: %lld before, %+lld after the loop, "
           "%+lld after drawing the batch, %+lld after the screen update\n",
           (long long)scratch, (long long)w * h / 8, (long long)peak0, (long long)peak1 - (long long)peak0,
           (long long)peak2 - (long long)peak0, (long long)peak3 - (long long)peak0);
  }

  // What the random numbers alone cost: the floor for any way of drawing.
  PrintRandomFloor(w, h, Now);
  // Where a large tick's time goes: the loop, the batch's drawing, and the
  // system's update of the screen that every way of drawing pays.
  {
    const TickParts p = MillionDotTick(
        form, Now, [&] { Clear(hwnd); }, [&] { platform.FlushPixels(); }, [] { Pump(); });
    printf("a 1,000,000-dot tick, the median of 5: loop %.1f ms, drawing the batch %.1f ms, screen update %.1f ms; "
           "filling the client area black and its update: %.1f ms\n",
           p.loop, p.draw, p.show, p.clear);
  }
  const long long counts[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
  printf("\n%10s  %16s  %16s  %8s  %s\n", "dots", "per-pixel ns/dot", "canvas ns/dot", "ratio", "same pixels");
  bool allSame = true;
  for (long long count : counts) {
    const int reps = count >= 10000000 ? 5 : count >= 10000 ? 7 : 51;
    std::vector<double> reference, canvas;
    bool same = true;
    for (int rep = 0; rep < reps; ++rep) {
      const std::uint32_t seed = 0x5EED0000u + static_cast<std::uint32_t>(rep);
      Clear(hwnd);
      reference.push_back(PerPixelTick(hwnd, seed, count));
      const e2e::Capture expected = rep == 0 ? e2e::CaptureOwnClient(hwnd) : e2e::Capture();
      Clear(hwnd);
      canvas.push_back(CanvasTick(form, platform, seed, count));
      if (rep == 0) same = e2e::CaptureOwnClient(hwnd) == expected;
    }
    allSame = allSame && same;
    const double r = Median(reference) / count * 1e9, c = Median(canvas) / count * 1e9;
    printf("%10lld  %16.1f  %16.1f  %7.1fx  %s\n", count, r, c, r / c, same ? "yes" : "NO");
    fflush(stdout);
  }
  printf("\nboth ways painted the same pixels at every count: %s\n", allSame ? "yes" : "NO");
  return allSame ? 0 : 1;
}
