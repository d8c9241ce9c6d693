// What both Win32 benchmark programs (velmora_bench, velmora_watched) do
// around a tick: read the clock, let the message loop run as it does when a
// handler returns, and paint the window black again. After <windows.h>.
#pragma once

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
