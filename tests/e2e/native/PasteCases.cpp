// The end-to-end cases of pastes from other X clients: an owner of the
// driver's own hands Edit1 a text whole, in an INCR transfer, in one without
// its size as some clipboard tools send it, or in one that stops; the paste
// lands whole or not at all, and the program goes on.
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
  };
  for (const PasteCase& c : cases) {
    const std::string what = c.name;
    d.MoveMouse(kAwayX, kAwayY);
    Program p(d, g_program);
    Fill(d, p, kEdit1, "7");
    const std::string text = Filler(c.size);
    {
      SelectionOwner owner(c.selection, text, c.hand, c.piece);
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

}  // namespace e2e
