// What both Win32 benchmark programs (velmora_bench, velmora_watched) do
// around a tick: read the clock, let the message loop run as it does when a
// handler returns, and paint the window black again; and the form they draw
// on, maximized. After the library's headers, SnowfallCommon.h and <windows.h>.
#pragma once

#include <cstdio>

// QueryPerformanceCounter's seconds: under Wine, the kernel's raw monotonic clock.
inline double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Lets the system do what it does when a handler returns to the message loop.
inline void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Black again, as the benchmarks clear between their ticks.
inline void Clear(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  HDC dc = GetDC(hwnd);
  FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(hwnd, dc);
  Pump();
}

// The benchmark's form, shown and maximized once the system has done so, and
// its window; prints what the system made of it.
struct BenchWindow {
  TBenchForm* form = nullptr;
  HWND hwnd = nullptr;
  int width = 0, height = 0;  // the client area
};

inline BenchWindow OpenBenchWindow() {
  Application->Title = "Velmora benchmark";
  BenchWindow w;
  Application->CreateForm(w.form);
  w.form->Show();
  w.form->WindowState = wsMaximized;
  for (int i = 0; i < 20; ++i, Sleep(50)) Pump();
  w.hwnd = FindWindowW(L"VelmoraForm", L"Velmora benchmark");
  w.width = w.form->ClientWidth;
  w.height = w.form->ClientHeight;
  std::printf("window: maximized %s, client area %d x %d\n", IsZoomed(w.hwnd) ? "yes" : "NO", w.width,
              w.height);
  return w;
}
