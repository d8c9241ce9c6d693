// The watcher: a client of the X server apart from the program it watches,
// reading the screen as any outside observer does, for velmora.exe under
// Wine and the native program alike. Usage:
//   velmora_watcher DIR: the dot the watched ticks name in DIR (watch.sh);
//   velmora_watcher --white-pixels WINDOW-ID: the white pixels a window shows now.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The kernel's raw monotonic clock, which the watched programs read too
// (Wine's QueryPerformanceCounter reads it, in 100 ns).
double RawNow() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC_RAW, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool Exists(const std::string& path) { return static_cast<bool>(std::ifstream(path)); }

unsigned long WhiteOf(const Visual* visual) { return visual->red_mask | visual->green_mask | visual->blue_mask; }

// One pixel of the root window read as fast as the server answers until the
// program is done, printing when it turned white and when it went again. The
// server held the white by the time the first white answer came, and not yet
// when the poll before was asked: the two bound the moment.
int Watch(const std::string& dir) {
  int x = -1, y = -1;
  for (int i = 0; i < 600 && !(std::ifstream(dir + "/dot.txt") >> x >> y); ++i) usleep(50000);
  if (x < 0 || y < 0) {
    std::printf("FAIL watcher: no dot to watch in %s/dot.txt\n", dir.c_str());
    return 1;
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::printf("FAIL watcher: no X display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(dpy);
  XWindowAttributes a;
  XGetWindowAttributes(dpy, root, &a);
  const unsigned long white = WhiteOf(a.visual);
  std::ofstream(dir + "/ready") << "ready\n";
  bool wasWhite = false;
  long polls = 0;
  double asked = RawNow(), answered = asked, askedBefore = asked;
  const double start = asked, end = start + 120;
  for (;;) {
    asked = RawNow();
    XImage* image = XGetImage(dpy, root, x, y, 1, 1, AllPlanes, ZPixmap);
    answered = RawNow();
    const bool isWhite = image && XGetPixel(image, 0, 0) == white;
    if (image) XDestroyImage(image);
    ++polls;
    if (isWhite && !wasWhite) std::printf("watcher: white at %.7f, not when asked at %.7f\n", answered, askedBefore);
    if (!isWhite && wasWhite) std::printf("watcher: gone at %.7f\n", answered);
    wasWhite = isWhite;
    askedBefore = asked;
    if ((polls % 64 == 0 && Exists(dir + "/done")) || answered > end) break;
  }
  std::printf("watcher: %ld polls of (%d, %d) of the root window in %.1f s, one every %.1f us\n", polls, x, y,
              answered - start, (answered - start) / static_cast<double>(polls) * 1e6);
  XCloseDisplay(dpy);
  return 0;
}

int WhitePixels(const char* id) {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 1;
  const Window window = std::strtoul(id, nullptr, 0);
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, window, &a)) return 1;
  XImage* image = XGetImage(dpy, window, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                            AllPlanes, ZPixmap);
  if (!image) return 1;
  const unsigned long white = WhiteOf(a.visual);
  long count = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) count += XGetPixel(image, x, y) == white;
  XDestroyImage(image);
  XCloseDisplay(dpy);
  std::printf("%ld\n", count);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && !std::strcmp(argv[1], "--white-pixels")) return WhitePixels(argv[2]);
  if (argc == 2 && argv[1][0] != '-') return Watch(argv[1]);
  std::printf("usage: velmora_watcher DIR | velmora_watcher --white-pixels WINDOW-ID\n");
  return 2;
}
