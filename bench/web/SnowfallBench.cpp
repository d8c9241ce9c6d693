// The snowfall benchmark of the web page: the class library on the web
// backend with one maximized form, driven from bench.js through the calls
// below. The canvas way is a real tick: the page's timer entry runs the
// tick's loop through the form's canvas and the backend puts the pixels on
// the page as it does after every event. The per-pixel way reads the
// canvas's size from the page twice a dot and draws each dot with one fillRect.
#include <emscripten.h>
#include <emscripten/heap.h>
#include <malloc.h>

#include <cstdint>

#include "Application.h"
#include "Form.h"
#include "Random.h"
#include "../SnowfallCommon.h"

namespace {

TBenchForm* g_form = nullptr;

// The next tick's work, set by bench_next_tick.
enum class Work { Dots, Black };
Work g_work = Work::Dots;
std::uint32_t g_seed = 1;
long long g_count = 0;
int g_ticks = 0;
double g_loopMs = 0;  // the last tick's loop alone, when timed
bool g_timeLoops = false;  // two clock reads a tick: off while the whole tick is timed

// A listener whose ticks run the tick's loop; its timer's period is so long
// that only the page's calls tick it.
class TickListener : public ui::Listener {
 public:
  void TimerFired() override {
    ++g_ticks;
    if (g_work == Work::Black) {
      const int w = g_form->ClientWidth, h = g_form->ClientHeight;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) g_form->Canvas->Pixels[x][y] = clBlack;
      return;
    }
    // The next tick's seed follows, so that a run of ticks is the page's
    // timer calls alone, as in a show: one call a tick.
    RandSeed = g_seed++;
    if (!g_timeLoops) {
      CanvasLoop(g_form, g_count);
      return;
    }
    const double start = emscripten_get_now();
    CanvasLoop(g_form, g_count);
    g_loopMs = emscripten_get_now() - start;
  }
};
TickListener g_listener;

}  // namespace

// The per-pixel way's calls into the page, on the canvas bench.js names.
EM_JS(int, page_canvas_width, (), { return Module.benchCanvas.width; });
EM_JS(int, page_canvas_height, (), { return Module.benchCanvas.height; });
EM_JS(void, page_fill_dot, (int x, int y), { Module.benchContext.fillRect(x, y, 1, 1); });

extern "C" {

// The per-pixel way: as many dots as the tick's, from the same seed.
EMSCRIPTEN_KEEPALIVE void bench_per_pixel(std::uint32_t seed, double count) {
  RandSeed = seed;
  const long long n = static_cast<long long>(count);
  for (long long i = 0; i < n; ++i) {
    const int x = Random(page_canvas_width());
    const int y = Random(page_canvas_height());
    page_fill_dot(x, y);
  }
}

// What the next ticks do: COUNT dots, the first from SEED and each next
// from the seed after; or (count < 0) the whole client area black.
EMSCRIPTEN_KEEPALIVE void bench_next_tick(std::uint32_t seed, double count) {
  g_work = count < 0 ? Work::Black : Work::Dots;
  g_seed = seed;
  g_count = static_cast<long long>(count);
}

EMSCRIPTEN_KEEPALIVE int bench_ticks() { return g_ticks; }
EMSCRIPTEN_KEEPALIVE double bench_last_loop_ms() { return g_loopMs; }
EMSCRIPTEN_KEEPALIVE void bench_time_loops(int on) { g_timeLoops = on != 0; }
EMSCRIPTEN_KEEPALIVE int bench_client_width() { return g_form ? g_form->ClientWidth : 0; }
EMSCRIPTEN_KEEPALIVE int bench_client_height() { return g_form ? g_form->ClientHeight : 0; }
EMSCRIPTEN_KEEPALIVE double bench_heap_in_use() { return static_cast<double>(mallinfo().uordblks); }
EMSCRIPTEN_KEEPALIVE double bench_memory_size() { return static_cast<double>(emscripten_get_heap_size()); }
EMSCRIPTEN_KEEPALIVE double bench_random_floor(int width, int height) {
  RandSeed = 1;
  const double start = emscripten_get_now();
  std::uint32_t sink = 0;
  for (int i = 0; i < 10000000; ++i) sink += Random(width) + Random(height);
  return (emscripten_get_now() - start) / 10000000 * 1e6 + (sink & 1) * 1e-12;
}

// The form's heap memory at the stored size, noted before it is maximized.
double g_heapAtStoredSize = 0;
EMSCRIPTEN_KEEPALIVE double bench_heap_at_stored_size() { return g_heapAtStoredSize; }

}  // extern "C"

int main() {
  // The program keeps running after main returns: its events come from the page.
  static TApplication app(ui::CreatePlatform());
  Application = &app;
  Application->Title = "Velmora benchmark";
  Application->CreateForm(g_form);
  g_form->Show();
  g_heapAtStoredSize = static_cast<double>(mallinfo().uordblks);
  g_form->WindowState = wsMaximized;
  // Far longer than the benchmark runs: only the page's calls tick it.
  Application->Platform().StartTimer(&g_listener, 0x40000000);
  return 0;
}
