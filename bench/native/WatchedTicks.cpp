// The ticks bench/watch/ times from outside, for the native program's side:
// the benchmark's form maximized, then 1,000,000-dot ticks as the snowfall
// runs them (SnowfallCommon.h's WatchedTicks), each put out as the backend
// does when an event returns and synced with the X server. A program apart
// from the benchmark, as velmora_watched.exe is. Usage: velmora_native_watched DIR
#include "../SnowfallCommon.h"
#include "NativeBench.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::printf("usage: velmora_native_watched DIR\n");
    return 2;
  }
  auto owned = ui::CreatePlatform();
  ui::Platform& platform = *owned;
  TApplication app(std::move(owned));
  Application = &app;
  BenchWindow w;
  if (!OpenBenchWindow(platform, w)) return 1;
  const bool watched = WatchedTicks(
      w.form, argv[1], RawNow,
      [](int ms) {
        for (const double end = Now() + ms / 1e3; Now() < end;) Fl::wait(0.005);
      },
      [&](int x, int y, int& rx, int& ry) {
        Window child;
        return XTranslateCoordinates(w.dpy, w.window, DefaultRootWindow(w.dpy), x, y, &rx, &ry, &child) != 0;
      },
      [&] { Clear(w); }, [&] { ui::FltkFlushPixels(platform); },
      [&] {
        XSync(w.dpy, False);
        Pump();
      });
  return watched ? 0 : 1;
}
