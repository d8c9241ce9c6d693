// The end-to-end cases of pastes from other X clients: an owner of the
// driver's own hands Edit1 a text whole, in an INCR transfer, in one without
// its size as some clipboard tools send it, in one that stops, or in slow
// pieces; the paste lands whole or not at all, and the program goes on, also
// while a slow transfer runs.
#include <algorithm>

#include <X11/extensions/XTest.h>

#include "Cases.h"
#include "Harness.h"
#include "Screen.h"
#include "Selection.h"

namespace e2e {

namespace {

// size bytes of words and digits, no two pieces of 64 kB alike at their start.
std::string Filler(size_t size) {
  std::string s;
  for (size_t i = 0; s.size() < size; ++i) s += "snow" + std::to_string(i) + " ";
  s.resize(size);
  return s;
}

// Where two texts first differ, for a failure's message.
std::string FirstDifference(const std::string& got, const std::string& expected) {
  size_t i = 0;
  while (i < got.size() && i < expected.size() && got[i] == expected[i]) ++i;
  return Show(got.size()) + " bytes, expected " + Show(expected.size()) + ", the same up to byte " + Show(i);
}

}  // namespace

void Paste() {
  Desktop& d = *g_d;
  struct PasteCase {
    const char* name;
    const char* selection;
    bool middleClick;  // else Ctrl+V
    Hand hand;
    size_t size, piece;
    bool lands;  // the text lands whole; else Edit1 keeps what it had
    double gapMs = 0;  // between the pieces
  };
  const PasteCase cases[] = {
      {"Ctrl+V of 2 MB in an INCR that holds no size, as a clipboard tool sends it", "CLIPBOARD", false,
       Hand::IncrNoSize, 2 << 20, 65536, true},
      {"Ctrl+V of 100 bytes in an INCR that holds no size", "CLIPBOARD", false, Hand::IncrNoSize, 100, 65536, true},
      {"Ctrl+V of an INCR that holds no size and ends at once", "CLIPBOARD", false, Hand::IncrNoSize, 0, 65536, true},
      {"a middle click on an INCR that holds no size and then stops", "PRIMARY", true, Hand::IncrNoSizeStall, 100,
       65536, false},
      {"Ctrl+V of 2 MB in one property", "CLIPBOARD", false, Hand::Whole, 2 << 20, 0, true},
      {"a middle click on 2 MB in an INCR with its size, 4 kB a piece", "PRIMARY", true, Hand::Incr, 2 << 20, 4096,
       true},
      {"Ctrl+V of 60 kB in an INCR whose 12 pieces come 500 ms apart, 6 s in all", "CLIPBOARD", false,
       Hand::IncrSlow, 59999, 5000, true, 500},
  };
  for (const PasteCase& c : cases) {
    const std::string what = c.name;
    d.MoveMouse(kAwayX, kAwayY);
    Program p(d, g_program);
    Fill(d, p, kEdit1, "7");
    const std::string text = Filler(c.size);
    {
      SelectionOwner owner(c.selection, text, c.hand, c.piece, c.gapMs);
      if (!CHECK(owner.Owns(), what + ": the driver owns " + c.selection)) continue;
      const Rect e1 = ControlRect(d.ClientRect(p.main()), kEdit1);
      if (c.middleClick) {
        d.MoveMouse(e1.x + e1.w - 10, e1.y + e1.h / 2);
        XTestFakeButtonEvent(d.dpy(), 2, True, CurrentTime);
        XTestFakeButtonEvent(d.dpy(), 2, False, CurrentTime);
        XSync(d.dpy(), False);
      } else {
        d.Key("v", {"Control_L"});
      }
      CHECK(WaitFor([&] { return owner.Requests() > 0 || p.Ended(); }, 3000), what + ": the program asks for the text");
      if (c.hand == Hand::IncrNoSizeStall)
        Pause(3000);  // longer than a program may wait for the next piece
      else
        CHECK(WaitFor([&] { return owner.Finished() || p.Ended(); }, kWait), what + ": the transfer runs to its end");
      Pause(300);
    }
    if (!CHECK(!p.Ended(), what + ": the program still runs after the paste (it ended with " + StatusText(p) + ")"))
      continue;
    // What Edit1 holds, as the program copies it: all of it selected, Ctrl+C,
    // and the program's clipboard read back.
    const Rect e1 = ControlRect(d.ClientRect(p.main()), kEdit1);
    d.Click(e1.x + 10, e1.y + e1.h / 2);
    d.Key("a", {"Control_L"});
    d.Key("c", {"Control_L"});
    Pause(200);
    std::string got;
    CHECK(ReadSelection("CLIPBOARD", kWait, got), what + ": the program hands over what Edit1 holds");
    const std::string expected = c.lands ? "7" + text : "7";
    CHECK(got == expected, what + ": Edit1 holds " + FirstDifference(got, expected));
    CHECK(!p.Ended(), what + ": the program still runs at the end");
  }
}

// While a slow owner's INCR transfer runs (pieces 500 ms apart, 10 s in
// all), the program goes on: the entries take the typing, the start starts
// the show, the beeps come at their period, and a close ends the program at
// once; the transfer never holds the loop.
void SlowPasteGoesOnWithTheProgram() {
  Desktop& d = *g_d;
  d.MoveMouse(kAwayX, kAwayY);
  Program p(d, g_program);
  Fill(d, p, kEdit1, "7");
  SelectionOwner owner("CLIPBOARD", Filler(20 * 1000), Hand::IncrSlow, 1000, 500);
  if (!CHECK(owner.Owns(), "the driver owns CLIPBOARD")) return;
  d.Key("v", {"Control_L"});
  if (!CHECK(WaitFor([&] { return owner.Requests() > 0 || p.Ended(); }, 3000), "the program asks for the text")) return;
  Pause(300);
  const double started = NowMs();
  d.ClearBells();
  PressStart(d, p, "50", "10", "200");
  d.MoveMouse(kAwayX, kAwayY);
  const bool shows = WaitFor([&] { return Maximized(d, p.main()); }, 3000);
  CHECK(shows && !owner.Finished(), "the show starts while the transfer runs: " + std::string(shows ? "" : "not ") +
                                        "maximized after " + Show(static_cast<long>(NowMs() - started)) +
                                        " ms, the transfer " + (owner.Finished() ? "over" : "still running"));
  Pause(1500);
  const auto bells = d.Bells();
  double widest = 0;
  for (size_t i = 1; i < bells.size(); ++i) widest = std::max(widest, static_cast<double>(bells[i] - bells[i - 1]));
  CHECK(bells.size() >= 5 && widest < 400, "beeps at 200 ms while the transfer runs: " + Show(bells.size()) +
                                               " of them, the widest gap " + Show(static_cast<long>(widest)) + " ms");
  if (!CHECK(!owner.Finished(), "the transfer still runs at the close")) return;
  const double close = NowMs();
  d.Close(p.main());
  CHECK(p.WaitEnded(3000) && ExitedWithZero(p), "the close ends the program with 0, it ended with " + StatusText(p));
  CHECK(NowMs() - close < 1000, "it ended " + Show(static_cast<long>(NowMs() - close)) + " ms after the close");
}

}  // namespace e2e
