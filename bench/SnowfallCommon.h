// What both snowfall benchmarks share: the form they draw on, the snowfall's
// loop as the program's tick runs it, the median of repeated timings, and the
// floor that the two random numbers of a dot set for any way of drawing.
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
// writes it; kept out of line so that the benchmark times what the tick does.
[[gnu::noinline]] inline void CanvasLoop(TForm* form, long long count) {
  for (long long i = 0; i < count; ++i) {
    const int x = Random(form->ClientWidth);
    const int y = Random(form->ClientHeight);
    form->Canvas->Pixels[x][y] = clWhite;
  }
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Prints what the random numbers of 10,000,000 dots cost alone; now() gives seconds.
template <typename Clock>
void PrintRandomFloor(int width, int height, Clock now) {
  RandSeed = 1;
  const double start = now();
  std::uint32_t sink = 0;
  for (int i = 0; i < 10000000; ++i) sink += Random(width) + Random(height);
  std::printf("the two random numbers of a dot alone: %.1f ns (%u)\n",
              (now() - start) / 10000000 * 1e9, sink & 1);
}
