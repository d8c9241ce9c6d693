// What both snowfall benchmarks share: the form they draw on, the snowfall's
// loop as the program's tick runs it, the median of repeated timings, the
// floor that the two random numbers of a dot set for any way of drawing,
// where a 1,000,000-dot tick's time goes, and the ticks that a watcher outside
// the program times up to the X server holding the batch (bench/watch/).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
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

// The ticks a watcher times from outside: the watcher reads the screen on a
// connection of its own to the X server and sees when the batch's lowest dot
// (in the last rows of every way of putting a batch out) is there; both take
// their times from the same clock (raw() gives seconds of it). Through files
// in dir: this side writes "dot.txt" (the dot's place on the root window,
// from place()), waits for the watcher's "ready", and writes "done" after
// the ticks. Each tick starts from a client area cleared and shown a while,
// and prints the times its loop ended, its batch was sent (put()) and the
// system's update returned (wait()); idle(ms) lets the system run meanwhile.
template <typename Raw, typename Idle, typename Place, typename Clear, typename Put, typename Wait>
bool WatchedTicks(TForm* form, const std::string& dir, Raw raw, Idle idle, Place place, Clear clear,
                  Put put, Wait wait) {
  constexpr std::uint32_t kSeed = 7;
  constexpr long long kDots = 1000000;
  RandSeed = kSeed;
  int dotX = 0, dotY = -1;
  for (long long i = 0; i < kDots; ++i) {
    const int x = Random(form->ClientWidth);
    const int y = Random(form->ClientHeight);
    if (y >= dotY) {
      dotX = x;
      dotY = y;
    }
  }
  int rootX = 0, rootY = 0;
  if (!place(dotX, dotY, rootX, rootY)) {
    std::printf("FAIL watched ticks: the dot's place on the screen is not known\n");
    return false;
  }
  // C files, not streams: the exe stays as it is built for its own figures.
  auto write = [&](const char* name, const std::string& text) {
    if (FILE* f = std::fopen((dir + "/" + name).c_str(), "w")) {
      std::fputs(text.c_str(), f);
      std::fclose(f);
    }
  };
  write("dot.txt", std::to_string(rootX) + " " + std::to_string(rootY) + "\n");
  bool ready = false;
  for (int i = 0; i < 400 && !ready; ++i) {
    idle(50);
    if (FILE* f = std::fopen((dir + "/ready").c_str(), "r")) {
      std::fclose(f);
      ready = true;
    }
  }
  if (!ready) {
    std::printf("FAIL watched ticks: no watcher came within 20 s\n");
    return false;
  }
  std::printf("watched dot: (%d, %d) of the client area, (%d, %d) of the root window\n", dotX, dotY,
              rootX, rootY);
  for (int rep = 0; rep < 7; ++rep) {
    clear();
    idle(100);  // the watcher sees the place black first
    RandSeed = kSeed;
    CanvasLoop(form, kDots);
    const double t0 = raw();
    put();
    const double t1 = raw();
    wait();
    const double t2 = raw();
    std::printf("watched tick %d: loop ended %.7f, sent %.7f, update returned %.7f\n", rep, t0, t1, t2);
    std::fflush(stdout);
    idle(100);
  }
  write("done", "done\n");
  return true;
}
