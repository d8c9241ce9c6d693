// What both native benchmark programs (velmora_native_bench,
// velmora_native_watched) do around a tick: read the clocks, let FLTK do
// what it does when a handler returns, ask the X server, paint the window
// black again; and the form they draw on, maximized once the window manager
// has done so. After the library's headers and SnowfallCommon.h.
#pragma once

#include "Application.h"
#include "Form.h"
#include "fltk/FltkBenchHook.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <time.h>

#include <cstdio>

inline double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The clock a watcher outside reads too (bench/watch/): the kernel's raw
// monotonic one, which Wine's QueryPerformanceCounter reads as well.
inline double RawNow() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC_RAW, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Lets FLTK do what it does when a handler returns to its loop.
inline void Pump() { Fl::check(); }

// The client area as the server has it.
inline void ServerSize(Display* dpy, Window window, unsigned& width, unsigned& height) {
  Window root;
  int x, y;
  unsigned border, depth;
  XGetGeometry(dpy, window, &root, &x, &y, &width, &height, &border, &depth);
}

inline bool IsMaximized(Display* dpy, Window window) {
  Atom type;
  int format;
  unsigned long n = 0, after;
  unsigned char* data = nullptr;
  const Atom state = XInternAtom(dpy, "_NET_WM_STATE", False);
  const Atom vert = XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  const Atom horz = XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  if (XGetWindowProperty(dpy, window, state, 0, 32, False, XA_ATOM, &type, &format, &n, &after,
                         &data) != Success || !data)
    return false;
  bool v = false, h = false;
  const auto* atoms = reinterpret_cast<const Atom*>(data);
  for (unsigned long i = 0; i < n; ++i) {
    v = v || atoms[i] == vert;
    h = h || atoms[i] == horz;
  }
  XFree(data);
  return v && h;
}

// The benchmark's form, maximized, with its X window and a white GC on it.
struct BenchWindow {
  TBenchForm* form = nullptr;
  Display* dpy = nullptr;
  Window window = 0;
  Fl_Window* flWindow = nullptr;
  GC gc = nullptr;  // the per-pixel way's, white
  int width = 0, height = 0;  // the client area, maximized
  // At the stored size, before maximizing: the client area and its batch.
  int storedWidth = 0, storedHeight = 0;
  long long storedBatchBytes = 0;
};

// Black again as the system makes it: FLTK repaints the whole window in the
// form's colour, so that the backend's copy of the client area knows it (a
// fill of our own behind its back would leave the last tick's dots there).
inline void Clear(const BenchWindow& w) {
  w.flWindow->redraw();
  Fl::flush();
  XSync(w.dpy, False);
  Pump();
}

// Shows the form, maximizes it and waits until the window manager has done
// so and the size has held still; prints what came of it. False (with a
// FAIL line) when the form and the server disagree on the window.
inline bool OpenBenchWindow(ui::Platform& platform, BenchWindow& w) {
  Application->Title = "Velmora benchmark";
  Application->CreateForm(w.form);
  w.form->Show();
  w.storedWidth = w.form->ClientWidth;
  w.storedHeight = w.form->ClientHeight;
  w.storedBatchBytes = static_cast<long long>(platform.PixelBatchOf(w.form->Handle())->Bytes());
  w.form->WindowState = wsMaximized;
  w.dpy = fl_display;
  w.window = ui::FltkWindowOf(w.form->Handle());
  int lastW = 0, lastH = 0;
  double since = Now();
  for (const double end = Now() + 10; Now() < end;) {
    Fl::wait(0.05);
    if (w.form->ClientWidth != lastW || w.form->ClientHeight != lastH) {
      lastW = w.form->ClientWidth;
      lastH = w.form->ClientHeight;
      since = Now();
    } else if (IsMaximized(w.dpy, w.window) && Now() - since > 0.5) {
      break;
    }
  }
  unsigned sw = 0, sh = 0;
  ServerSize(w.dpy, w.window, sw, sh);
  w.width = w.form->ClientWidth;
  w.height = w.form->ClientHeight;
  std::printf("window: maximized %s, client area %d x %d (the server's: %u x %u)\n",
              IsMaximized(w.dpy, w.window) ? "yes" : "NO", w.width, w.height, sw, sh);
  if (static_cast<unsigned>(w.width) != sw || static_cast<unsigned>(w.height) != sh) {
    std::printf("FAIL: the form and the server disagree on the client size\n");
    return false;
  }
  w.flWindow = fl_find(w.window);
  if (!w.flWindow) {
    std::printf("FAIL: FLTK knows no window %lu\n", w.window);
    return false;
  }
  w.gc = XCreateGC(w.dpy, w.window, 0, nullptr);
  XSetForeground(w.dpy, w.gc, fl_xpixel(255, 255, 255));
  return true;
}
