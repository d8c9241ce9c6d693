// The snowfall benchmark of the native program: on one maximized window, the
// time a tick takes to paint its dots the per-pixel way (the client size read
// twice from the X server and one XDrawPoint a dot) against the program's own
// canvas, from the same seeds, with a check that both ways painted exactly the
// same pixels; and the memory a 10,000,000-dot tick takes. Usage:
// velmora_native_bench [--max-dots N] [--exe-figures "FLOOR LOOP DRAW SHOW NS"]
// (N caps the counts of the table, for a quick look; the exe's figures of the
// same run, as bench/native/run.sh reads them from bench/run.sh, go beside
// ours at the end).
#include "Random.h"
#include "../SnowfallCommon.h"
#include "NativeBench.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The pixels of a window's client area, as the server holds them.
std::vector<unsigned long> Capture(Display* dpy, Window window, int width, int height) {
  std::vector<unsigned long> pixels;
  XImage* image = XGetImage(dpy, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return pixels;
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(XGetPixel(image, x, y));
  XDestroyImage(image);
  return pixels;
}

long CountOf(const std::vector<unsigned long>& pixels, unsigned long value) {
  return static_cast<long>(std::count(pixels.begin(), pixels.end(), value));
}

// The per-pixel way, kept as the reference: what a canvas that asks the
// server for the client size and draws every dot with its own call does.
double PerPixelTick(const BenchWindow& t, std::uint32_t seed, long long count) {
  RandSeed = seed;
  const double start = Now();
  for (long long i = 0; i < count; ++i) {
    unsigned w, h;
    ServerSize(t.dpy, t.window, w, h);
    const int x = Random(static_cast<int>(w));
    ServerSize(t.dpy, t.window, w, h);
    const int y = Random(static_cast<int>(h));
    XDrawPoint(t.dpy, t.window, t.gc, x, y);
  }
  XSync(t.dpy, False);  // once a tick, and until the server has drawn it
  Pump();
  return Now() - start;
}

// The program's canvas, used as the snowfall tick uses it.
double CanvasTick(const BenchWindow& t, ui::Platform& platform, std::uint32_t seed, long long count) {
  RandSeed = seed;
  const double start = Now();
  CanvasLoop(t.form, count);
  ui::FltkFlushPixels(platform);  // what the backend does when the tick returns
  XSync(t.dpy, False);
  Pump();
  return Now() - start;
}

// A figure of /proc/self/status in kB ("VmHWM:", the peak resident memory
// so far; "RssShmem:", the resident memory shared with others).
long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, n, field) == 0) return std::strtol(line.c_str() + n, nullptr, 10);
  return -1;
}
long PeakKb() { return StatusKb("VmHWM:"); }

// Starts the peak over from the memory in use now (Linux 4.0 and later).
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

}  // namespace

int main(int argc, char** argv) {
  long long maxDots = 10000000;
  // The exe's: the random numbers of a dot (ns), a 1,000,000-dot tick's loop,
  // drawing and screen update (ms), its whole tick (ns a dot).
  double exe[5] = {};
  bool haveExe = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--max-dots")) {
      maxDots = std::atoll(argv[i + 1]);
    } else if (!std::strcmp(argv[i], "--exe-figures")) {
      haveExe = std::sscanf(argv[i + 1], "%lf %lf %lf %lf %lf", &exe[0], &exe[1], &exe[2], &exe[3],
                            &exe[4]) == 5;
      if (!haveExe) printf("the exe's figures could not be read: \"%s\"\n", argv[i + 1]);
    }
  }
  auto owned = ui::CreatePlatform();
  ui::Platform& platform = *owned;
  TApplication app(std::move(owned));
  Application = &app;
  BenchWindow t;
  if (!OpenBenchWindow(platform, t)) return 1;
  TBenchForm* const form = t.form;
  Display* const dpy = t.dpy;
  const Window window = t.window;
  const int w = t.width, h = t.height;
  const int firstW = t.storedWidth, firstH = t.storedHeight;
  const long long firstBytes = t.storedBatchBytes;
  const unsigned long white = fl_xpixel(255, 255, 255), black = fl_xpixel(0, 0, 0);
  ui::PixelBatch& batch = *platform.PixelBatchOf(form->Handle());

  // Memory first, while nothing else has grown the process; one small tick
  // before it lets the libraries make what they make once for drawing.
  {
    Clear(t);
    CanvasTick(t, platform, 1, 10000);
    Clear(t);
    const bool reset = ResetPeak();
    const long peak0 = PeakKb();
    RandSeed = 1;
    CanvasLoop(form, 10000000);
    const long peak1 = PeakKb();
    const std::size_t bytes = batch.Bytes();
    ui::FltkFlushPixels(platform);
    const long peak2 = PeakKb();
    XSync(dpy, False);
    Pump();
    const long peak3 = PeakKb();
    const long long bits = static_cast<long long>(w) * h / 8;
    printf("a 10,000,000-dot tick: the form's pixel batch holds %lld bytes (the client area at one bit a pixel: "
           "%lld bytes, %+lld beside it);\n"
           "  the process's peak resident memory (VmHWM%s): %ld kB before, %+ld kB after the loop, "
           "%+ld kB after drawing the batch, %+ld kB after the server drew it\n",
           static_cast<long long>(bytes), bits, static_cast<long long>(bytes) - bits,
           reset ? ", started over before the tick" : ", since the start", peak0, peak1 - peak0,
           peak2 - peak0, peak3 - peak0);
    printf("  at the stored client size, %d x %d, the batch held %lld bytes (one bit a pixel: %lld bytes, %+lld beside it)\n",
           firstW, firstH, firstBytes, static_cast<long long>(firstW) * firstH / 8,
           firstBytes - static_cast<long long>(firstW) * firstH / 8);
    // Made by the first dense batch, before the peak started over: resident
    // in the figures above already, and counted again by the X server.
    const long long copyBytes = static_cast<long long>(ui::FltkCopyBytes(form->Handle()));
    printf("  the form's copy of its client area (shared with the X server): %lld bytes (4 a pixel: %lld); "
           "the process's resident shared memory now (RssShmem): %ld kB\n",
           copyBytes, static_cast<long long>(w) * h * 4, StatusKb("RssShmem:"));
  }

  // What the random numbers alone cost: the floor for any way of drawing.
  const double floorNs = PrintRandomFloor(w, h, Now);
  // Where a large tick's time goes: the loop, the batch's drawing, and the
  // server's work that every way of drawing waits for.
  const TickParts parts = MillionDotTick(
      form, Now, [&] { Clear(t); }, [&] { ui::FltkFlushPixels(platform); }, [&] { XSync(dpy, False); });
  printf("a 1,000,000-dot tick, the median of 5: loop %.1f ms, sending the batch %.1f ms, the server drawing it %.1f ms; "
         "filling the client area black: %.1f ms\n",
         parts.loop, parts.draw, parts.show, parts.clear);
  const long long counts[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
  printf("\n%10s  %16s  %16s  %8s  %11s  %s\n", "dots", "per-pixel ns/dot", "canvas ns/dot", "ratio",
         "same pixels", "repetitions (per-pixel, canvas)");
  fflush(stdout);
  bool allSame = true;
  double millionNs = 0;
  for (long long count : counts) {
    if (count > maxDots) break;
    // The per-pixel way waits for the server twice a dot: about 60 s a
    // million dots here, so its largest counts run fewer times.
    const int canvasReps = count >= 1000000 ? 5 : count >= 10000 ? 7 : 51;
    const int perPixelReps = count >= 10000000 ? 1 : count >= 1000000 ? 3 : canvasReps;
    std::vector<double> reference, canvas;
    bool same = true;
    for (int rep = 0; rep < std::max(canvasReps, perPixelReps); ++rep) {
      const std::uint32_t seed = 0x5EED0000u + static_cast<std::uint32_t>(rep);
      std::vector<unsigned long> expected;
      if (rep < perPixelReps) {
        Clear(t);
        reference.push_back(PerPixelTick(t, seed, count));
        if (rep == 0) expected = Capture(dpy, window, w, h);
      }
      if (rep < canvasReps) {
        Clear(t);
        canvas.push_back(CanvasTick(t, platform, seed, count));
      }
      if (rep == 0) {
        // Some white and nothing but black and white, and the same as the per-pixel way's.
        const std::vector<unsigned long> got = Capture(dpy, window, w, h);
        const long whites = CountOf(got, white);
        same = !got.empty() && got == expected && whites > 0 &&
               whites + CountOf(got, black) == static_cast<long>(got.size());
      }
    }
    allSame = allSame && same;
    const double r = Median(reference) / count * 1e9, c = Median(canvas) / count * 1e9;
    if (count == 1000000) millionNs = c;
    printf("%10lld  %16.1f  %16.1f  %7.1fx  %11s  %d, %d\n", count, r, c, r / c, same ? "yes" : "NO",
           perPixelReps, canvasReps);
    fflush(stdout);
  }
  printf("\nboth ways painted the same pixels at every count: %s\n", allSame ? "yes" : "no");
  if (haveExe) {
    // Putting the batch on the screen: sending it and the server's drawing
    // here, drawing it and the screen update there.
    const struct {
      const char* what;
      double native, exe;
    } rows[] = {
        {"the two random numbers of a dot alone, ns", floorNs, exe[0]},
        {"a 1,000,000-dot tick's loop, ms", parts.loop, exe[1]},
        {"putting its batch on the screen, ms", parts.draw + parts.show, exe[2] + exe[3]},
        {"the whole 1,000,000-dot tick, ns a dot", millionNs, exe[4]},
    };
    printf("\nnative beside velmora.exe under Wine, in this run:\n%-44s  %8s  %8s  %10s\n", "",
           "native", "exe", "native/exe");
    for (const auto& row : rows) {
      if (row.native <= 0) continue;  // a table cut short by --max-dots
      printf("%-44s  %8.1f  %8.1f  %9.2fx\n", row.what, row.native, row.exe,
             row.exe > 0 ? row.native / row.exe : 0.0);
    }
  }
  return allSame ? 0 : 1;
}
