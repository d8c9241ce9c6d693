// The ticks the watcher (bench/watch/) times from outside, for velmora.exe's
// side: the benchmark's form maximized, then 1,000,000-dot ticks as the
// snowfall runs them (SnowfallCommon.h's WatchedTicks). A program of its own,
// so that the benchmark's own figures come from the same program as before.
// Usage: velmora_watched DIR (a Windows path).
#include "Application.h"
#include "Form.h"
#include "SnowfallCommon.h"
#include "win32/Win32PlatformClass.h"

#include <windows.h>

#include <string>

#include "Win32Bench.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    printf("usage: velmora_watched DIR\n");
    return 2;
  }
  const int n = WideCharToMultiByte(CP_UTF8, 0, argv[1], -1, nullptr, 0, nullptr, nullptr);
  std::string dir(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, argv[1], -1, dir.data(), n, nullptr, nullptr);
  dir.resize(dir.find('\0'));
  auto owned = std::make_unique<ui::Win32Platform>();
  ui::Win32Platform& platform = *owned;
  TApplication app(std::move(owned));
  Application = &app;
  const BenchWindow bench = OpenBenchWindow();
  TBenchForm* const form = bench.form;
  const HWND hwnd = bench.hwnd;
  // Wine's virtual desktop fills the X screen from its corner: its screen
  // coordinates are the root window's.
  const bool watched = WatchedTicks(
      form, dir, Now,
      [](int ms) {
        for (const double end = Now() + ms / 1e3; Now() < end; Sleep(5)) Pump();
      },
      [&](int x, int y, int& rx, int& ry) {
        POINT p = {x, y};
        if (!ClientToScreen(hwnd, &p)) return false;
        rx = p.x;
        ry = p.y;
        return true;
      },
      [&] { Clear(hwnd); }, [&] { platform.FlushPixels(); }, [] { Pump(); });
  return watched ? 0 : 1;
}
