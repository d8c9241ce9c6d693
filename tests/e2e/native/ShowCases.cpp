// The end-to-end cases of the show and the beep: maximized, the snow, its
// repaints and the close; a count of 0; the bell's period; the show with no
// window manager.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "Cases.h"
#include "Harness.h"
#include "Record.h"
#include "Screen.h"

namespace e2e {

namespace {

size_t WhiteIn(const Picture& pic, const Rect& r) {
  size_t n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) n += pic.where.Contains(x, y) && pic.AtRoot(x, y) == kWhite;
  return n;
}
}  // namespace

void ShowState() {
  Desktop& d = *g_d;
  d.MoveMouse(kAwayX, kAwayY);
  Program p(d, g_program);
  PressStart(d, p, "50", "200", "1000");
  d.MoveMouse(kAwayX, kAwayY);
  const Rect work = d.WorkArea();
  if (!CHECK(WaitFor([&] { return Maximized(d, p.main()) && d.FrameRect(p.main()) == work; }, kWait),
             "the window is maximized over the work area " + Show(work) + ": its frame is " +
                 Show(d.FrameRect(p.main())) + ", its states " + Show([&] {
                   std::string s;
                   for (const auto& a : d.States(p.main())) s += a + " ";
                   return s;
                 }())))
    return;
  CHECK(p.WaitNoBox(200), "no box opens");

  Pause(300);
  const Rect client = d.ClientRect(p.main());
  const Picture first = Capture(d, client);
  Pause(1000);
  const Picture second = Screenshot(d, "show").Crop(client);
  const size_t a = first.Count(kWhite), b = second.Count(kWhite);
  CHECK(a > 0, "dots after 300 ms");
  CHECK(b > a + 1000, "the dots build up: " + Show(a) + " then " + Show(b));
  CHECK_EQ(second.pixels.size() - second.Count(kBlack) - b, 0ul,
           "pixels neither black nor white (the controls hidden, the whole client area painted)");

  // Iconified and restored, the window is repainted black: the dots are gone
  // and new ones fall.
  d.Iconify(p.main());
  CHECK(WaitFor([&] { return d.Iconic(p.main()) && !d.Viewable(p.main()); }, kWait), "iconified");
  d.Activate(p.main());
  CHECK(WaitFor([&] { return !d.Iconic(p.main()) && d.Viewable(p.main()); }, kWait), "restored");
  CHECK(WaitFor([&] { return Maximized(d, p.main()); }, kWait), "still maximized");
  Pause(150);
  const size_t restored = Capture(d, client).Count(kWhite);
  CHECK(restored < b / 3, "the restore cleared the dots: " + Show(restored) + " after " + Show(b));
  Pause(1500);
  const Picture later = Capture(d, client);
  CHECK(later.Count(kWhite) > restored + 1000, "new dots fall after the restore: " + Show(later.Count(kWhite)));
  CHECK_EQ(later.pixels.size() - later.Count(kBlack) - later.Count(kWhite), 0ul, "after the restore, pixels neither black nor white");

  // A window of the driver's own, shown over part of it and taken away: the
  // dots under it are gone, the others stay.
  const Rect part{client.x + 100, client.y + 100, 600, 400};
  const Picture beforeCover = Capture(d, client);
  d.CoverAndUncover(part);
  Pause(100);
  const Picture afterCover = Capture(d, client);
  const size_t inBefore = WhiteIn(beforeCover, part), inAfter = WhiteIn(afterCover, part);
  CHECK(inAfter < inBefore / 3, "the exposed part was cleared: " + Show(inBefore) + " dots then " + Show(inAfter));
  CHECK(afterCover.Count(kWhite) - inAfter >= beforeCover.Count(kWhite) - inBefore,
        "the dots outside the exposed part stay");

  // Restored to its normal size, the window keeps its controls hidden and
  // the dots fall on the smaller area.
  d.Unmaximize(p.main());
  const Rect normal{192, 114, 161, 116};
  CHECK(WaitFor([&] { return !Maximized(d, p.main()) && d.ClientRect(p.main()) == normal; }, kWait),
        "restored to its normal size " + Show(normal) + ": it is " + Show(d.ClientRect(p.main())));
  Pause(500);
  const Picture small = Capture(d, d.ClientRect(p.main()));
  CHECK(small.Count(kWhite) > 0, "dots fall on the restored window");
  CHECK_EQ(small.pixels.size() - small.Count(kBlack) - small.Count(kWhite), 0ul,
           "pixels of the restored window neither black nor white (its controls stay hidden)");

  // Closing ends the program at once, with exit code 0.
  const double start = NowMs();
  d.Close(p.main());
  CHECK(p.WaitEnded(3000), "closing the window ends the program");
  CHECK(ExitedWithZero(p), "it ends with " + StatusText(p));
  CHECK(NowMs() - start < 1000, "it ended " + Show(static_cast<long>(NowMs() - start)) + " ms after the close");
}

void CountZero() {
  Desktop& d = *g_d;
  for (const char* count : {"0", ""}) {
    const std::string what = "dot count " + Show(count);
    d.MoveMouse(kAwayX, kAwayY);
    Program p(d, g_program);
    PressStart(d, p, "50", count, "0");
    d.MoveMouse(kAwayX, kAwayY);
    if (!CHECK(WaitFor([&] { return Maximized(d, p.main()); }, kWait), what + ": the show starts")) continue;
    Pause(800);
    const Picture pic = Capture(d, d.ClientRect(p.main()));
    CHECK_EQ(pic.Count(kWhite), 0ul, what + ": white pixels after 800 ms");
    CHECK_EQ(pic.Count(kBlack), pic.pixels.size(), what + ": the client area is all black");
    // Alt+F4, the window manager's close key, ends it with 0.
    p.Focus(p.main());
    d.Key("F4", {"Alt_L"});
    CHECK(p.WaitEnded(3000) && ExitedWithZero(p), what + ": Alt+F4 ends the program with 0");
  }
}

void Beep() {
  Desktop& d = *g_d;
  struct BeepCase {
    const char* edit1;
    const char* edit3;
    bool startFails;
    double period;  // 0: no beep at all
  };
  const BeepCase cases[] = {
      {"0", "300", false, 300},
      {"0", "1", false, 10},  // below 10 ms a timer runs at 10 ms
      {"0", "0", false, 0},
      {"abc", "300", true, 500},  // the start fails on Edit1: the stored 500 ms
  };
  for (const BeepCase& c : cases) {
    const std::string what = "beep period " + Show(c.edit3) + (c.startFails ? " after a failed start" : "");
    d.MoveMouse(kAwayX, kAwayY);
    Program p(d, g_program);
    Pause(100);
    d.ClearBells();
    PressStart(d, p, c.edit1, "0", c.edit3);
    if (c.startFails) CHECK(p.WaitForBox("Velmora 1.0", 3000) != 0, what + ": the error box opens");
    else CHECK(WaitFor([&] { return Maximized(d, p.main()); }, kWait), what + ": the show starts");
    Pause(2200);
    const auto bells = d.Bells();
    if (c.period == 0) {
      CHECK_EQ(bells.size(), 0ul, what + ": beeps");
      continue;
    }
    const double gap = MedianGap(bells);
    const size_t expected = static_cast<size_t>(2200 / c.period);
    const size_t slack = std::max<size_t>(1, expected / 10);
    CHECK(bells.size() + slack >= expected && bells.size() <= expected + slack,
          what + ": " + Show(bells.size()) + " beeps in 2.2 s, about " + Show(expected) + " expected");
    CHECK(gap >= c.period * 0.8 && gap <= c.period * 1.25, what + ": median gap " + Show(static_cast<long>(gap)) + " ms");
  }
}

// A program stopped for 2 s (SIGSTOP, then SIGCONT) in a show with a beep
// every 200 ms: its timer fell behind by ten periods, and it beeps once for
// them, never twice back to back; then at its period again.
void BeepAfterAStall() {
  Desktop& d = *g_d;
  d.MoveMouse(kAwayX, kAwayY);
  Program p(d, g_program);
  PressStart(d, p, "50", "0", "200");
  d.MoveMouse(kAwayX, kAwayY);
  if (!CHECK(WaitFor([&] { return Maximized(d, p.main()); }, kWait), "the show starts")) return;
  Pause(700);
  d.ClearBells();
  Pause(500);
  const size_t before = d.Bells().size();
  kill(p.pid(), SIGSTOP);
  Pause(2000);
  d.ClearBells();
  kill(p.pid(), SIGCONT);
  Pause(1100);
  const auto bells = d.Bells();
  CHECK(before >= 2, "beeps before the stall: " + Show(before));
  std::string gaps;
  double closest = 1e9;
  for (size_t i = 1; i < bells.size(); ++i) {
    const double gap = static_cast<double>(bells[i] - bells[i - 1]);
    closest = std::min(closest, gap);
    gaps += Show(static_cast<long>(gap)) + " ";
  }
  CHECK(bells.size() >= 4 && bells.size() <= 7, "beeps in the 1.1 s after the stall: " + Show(bells.size()));
  CHECK(closest >= 100, "no two beeps back to back after the stall, gaps (ms): " + gaps);
}

// With no window manager nothing answers a request to maximize: the show
// still fills the screen.
void ShowWithoutAWindowManager() {
  Desktop& d = *g_d;
  d.MoveMouse(kAwayX, kAwayY);
  Program p(d, g_program);
  CHECK_EQ(Show(d.ClientRect(p.main())), Show(Rect{192, 114, 161, 116}), "the client area at start");
  PressStart(d, p, "50", "200", "0");
  d.MoveMouse(kAwayX, kAwayY);
  const Rect screen = d.ScreenRect();
  if (!CHECK(WaitFor([&] { return d.ClientRect(p.main()) == screen; }, kWait),
             "the window fills the screen " + Show(screen) + ": it is " + Show(d.ClientRect(p.main()))))
    return;
  Pause(300);
  const Picture first = Capture(d, screen);
  Pause(1000);
  const Picture second = Screenshot(d, "show-without-window-manager");
  CHECK(second.Count(kWhite) > first.Count(kWhite) + 1000,
        "the dots build up: " + Show(first.Count(kWhite)) + " then " + Show(second.Count(kWhite)));
  CHECK_EQ(second.pixels.size() - second.Count(kBlack) - second.Count(kWhite), 0ul, "pixels neither black nor white");
  d.Close(p.main());
  CHECK(p.WaitEnded(3000) && ExitedWithZero(p), "closing the window ends the program with 0");
}

}  // namespace e2e

namespace e2e {

// Input goes before ticks: at the shortest period with ticks of 1,000,000
// dots, which run back to back, a close from the window manager waits for
// the tick that runs, if any, and no other: the program ends within one
// tick's time of the close reaching it. Both are measured from outside in the
// X server's own times: a tick as the gap between the starts of the
// program's bursts of drawing requests, the close from the server's delivery
// of the window manager's WM_DELETE_WINDOW to the program's disconnection
// (which the window manager's own delay before it does not touch).
void CloseBeforeTicks() {
  Desktop& d = *g_d;
  // 1,000,000 dots, and as many as make a tick longer than the period here
  // (a faster tick of 1,000,000 fits in its period, and then no close waits).
  for (const char* dots : {"1000000", "4000000"}) {
  std::vector<double> delays, ticks;
  std::string all;
  for (int run = 0; run < 7; ++run) {
    const std::string what = std::string(dots) + " dots, run " + std::to_string(run + 1);
    d.MoveMouse(kAwayX, kAwayY);
    Program p(d, g_program);
    PressStart(d, p, "1", dots, "0");
    d.MoveMouse(kAwayX, kAwayY);
    if (!CHECK(WaitFor([&] { return Maximized(d, p.main()); }, kWait), what + ": the show starts")) return;
    Pause(300);
    RequestRecorder recorder(p.main());
    Pause(600);
    const std::vector<unsigned long> starts = BurstStarts(recorder.Times(), 4);
    const double tick = MedianGap(starts);
    if (!CHECK(starts.size() >= 10, what + ": ticks seen in 600 ms: " + Show(starts.size()))) return;
    Pause(run * 3);  // a close at a moment that bears no relation to the ticks
    d.Close(p.main());
    if (!CHECK(p.WaitEnded(5000) && ExitedWithZero(p), what + ": the close ends the program with 0")) return;
    WaitFor([&] { return recorder.Died() != 0; }, 1000);
    const std::vector<unsigned long> closes = recorder.MessagesDelivered(d.atom("WM_PROTOCOLS"));
    if (!CHECK(!closes.empty() && recorder.Died(), what + ": the server saw the close reach the program (" + Show(closes.size()) + " times) and the program go (at " + Show(recorder.Died()) + ")"))
      return;
    const double delay = static_cast<double>(recorder.Died() - closes.back());
    delays.push_back(delay);
    ticks.push_back(tick);
    all += Show(static_cast<long>(delay)) + " ms (tick " + Show(static_cast<long>(tick)) + " ms) ";
  }
  std::sort(delays.begin(), delays.end());
  std::sort(ticks.begin(), ticks.end());
  const double tick = ticks[ticks.size() / 2];
  printf("  closes at 1 ms and %s dots, from reaching the program to its end: %s\n", dots, all.c_str());
  CHECK(delays[delays.size() / 2] <= tick, std::string(dots) + " dots: the median close ends the program within one tick's time: " + all);
  CHECK(delays.back() <= 2 * tick, std::string(dots) + " dots: every close ends it within two ticks' time: " + all);
  }
}

}  // namespace e2e
