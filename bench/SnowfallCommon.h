// What both snowfall benchmarks share: the form they draw on, the snowfall's
// loop as the program's tick runs it, the median of repeated timings, the
// floor that the two random numbers of a dot set for any way of drawing, and
// where a 1,000,000-dot tick's time goes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Form.h"
#include "Random.h"

// An empty black form to draw on; the benchmarks maximize it.
class TBenchForm : public TForm {
 public:
  explicit TBenchForm(TComponent* owner) : TForm(owner) {
    LoadLayout({.Name = "BenchForm", .Left = 0, .Top = 0, .Width = 640, .Height = 480,
                .Caption = "Velmora benchmark", .Color = clBlack, .Font = {}, .Icon = ui::Icon::None,
                .Components = {}},
               {});
  }
};

// The tick's loop, through the form's properties and canvas as Timer1Timer
// writes it, inside a try as there; kept out of line so that the benchmark
// times what the tick does.
[[gnu::noinline]] inline void CanvasLoop(TForm* form, long long count) {
  try {
    for (long long i = 0; i < count; ++i) {
      const int x = Random(form->ClientWidth);
      const int y = Random(form->ClientHeight);
      form->Canvas->Pixels[x][y] = clWhite;
    }
  } catch (...) {
  }
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Prints what the random numbers of 10,000,000 dots cost alone, and returns
// it in nanoseconds a dot; now() gives seconds.
template <typename Clock>
double PrintRandomFloor(int width, int height, Clock now) {
  RandSeed = 1;
  const double start = now();
  std::uint32_t sink = 0;
  for (int i = 0; i < 10000000; ++i) sink += Random(width) + Random(height);
  const double ns = (now() - start) / 10000000 * 1e9;
  std::printf("the two random numbers of a dot alone: %.1f ns (%u)\n", ns, sink & 1);
  return ns;
}

// Where a 1,000,000-dot tick's time goes, each part the median of five ticks
// from one seed, in milliseconds: the loop, drawing the batch, what the system
// then does to show it, and filling the client area black. clear() fills it,
// draw() puts the batch out, show() waits for the system; now() gives seconds.
struct TickParts {
  double loop, draw, show, clear;
};
template <typename Clock, typename Clear, typename Draw, typename Show>
TickParts MillionDotTick(TForm* form, Clock now, Clear clear, Draw draw, Show show) {
  std::vector<double> loop, drawn, shown, cleared;
  for (int rep = 0; rep < 5; ++rep) {
    clear();
    RandSeed = 7;
    const double t0 = now();
    CanvasLoop(form, 1000000);
    const double t1 = now();
    draw();
    const double t2 = now();
    show();
    const double t3 = now();
    clear();
    const double t4 = now();
    loop.push_back((t1 - t0) * 1e3);
    drawn.push_back((t2 - t1) * 1e3);
    shown.push_back((t3 - t2) * 1e3);
    cleared.push_back((t4 - t3) * 1e3);
  }
  return {Median(loop), Median(drawn), Median(shown), Median(cleared)};
}
