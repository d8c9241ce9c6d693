// The checks several end-to-end cases share: the setup state in a picture,
// the window manager's view of the window, the program's exit, the entries'
// pictures, and moving a box aside.
#include <sys/wait.h>

#include <algorithm>

#include "Cases.h"
#include "Harness.h"
#include "Screen.h"

namespace e2e {

std::string g_program, g_iconGrid;
Desktop* g_d = nullptr;

namespace {
bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}
}  // namespace

// Moves the box off the main window, as a user drags it aside to watch the
// window under it, and waits until it is there.
bool MoveAside(Desktop& d, Program& p, Window box) {
  const Rect target{500, 450, 0, 0};
  d.Move(box, target.x, target.y);
  const bool moved = WaitFor([&] {
    const Rect f = d.FrameRect(box);
    return f.x == target.x && f.y == target.y;
  }, 3000);
  Pause(150);  // the window under the box's old place repaints
  return CHECK(moved && !Overlap(d.FrameRect(box), d.FrameRect(p.main())),
               "the box moves off the window, to " + Show(d.FrameRect(box)));
}

bool Maximized(Desktop& d, Window w) {
  const auto s = d.States(w);
  return Has(s, "_NET_WM_STATE_MAXIMIZED_VERT") && Has(s, "_NET_WM_STATE_MAXIMIZED_HORZ");
}

std::string Joined(const std::vector<std::string>& words) {
  std::string s;
  for (const auto& w : words) s += (s.empty() ? "" : " | ") + w;
  return "[" + s + "]";
}

bool ExitedWithZero(const Program& p) { return WIFEXITED(p.status()) && WEXITSTATUS(p.status()) == 0; }

std::string StatusText(const Program& p) {
  if (WIFEXITED(p.status())) return "exit code " + std::to_string(WEXITSTATUS(p.status()));
  if (WIFSIGNALED(p.status())) return "signal " + std::to_string(WTERMSIG(p.status()));
  return "status " + std::to_string(p.status());
}

// The setup state as the window shows it in picture pic: the client area
// where it was asked for, every control at its stored place and size, both
// scaled to the screen's density (its
// edges painted, everything outside the controls black).
void ExpectSetupPicture(Desktop& d, Program& p, const Picture& pic, const std::vector<Rect>& covers,
                        const std::string& when, int perInch) {
  const Rect client = d.ClientRect(p.main());
  const Rect stored{192, 114, 161, 116};
  CHECK_EQ(Show(client), Show(Rect{Scaled(stored.x, perInch), Scaled(stored.y, perInch), Scaled(stored.w, perInch),
                                   Scaled(stored.h, perInch)}),
           when + ": the client area");
  CHECK(!Maximized(d, p.main()), when + ": the window is not maximized");
  const Tally open = TallyOf(pic, client, ControlsAnd(client, covers, perInch));
  CHECK_EQ(open.Other(), 0ul, when + ": pixels outside the controls neither black nor a white dot");
  for (int i = 0; i < 5; ++i) {
    const Rect r = ControlRect(client, i, perInch);
    // Each side of the control's rectangle is painted by the control, on its
    // outermost line or the one inside it (a bevel's outer line may be black).
    const int sides[4][2][4] = {{{r.x, r.y, r.w, 1}, {r.x, r.y + 1, r.w, 1}},
                                {{r.x, r.y + r.h - 1, r.w, 1}, {r.x, r.y + r.h - 2, r.w, 1}},
                                {{r.x, r.y, 1, r.h}, {r.x + 1, r.y, 1, r.h}},
                                {{r.x + r.w - 1, r.y, 1, r.h}, {r.x + r.w - 2, r.y, 1, r.h}}};
    for (const auto& side : sides) {
      size_t best = 0, all = 0;
      for (const auto& e : side) {
        size_t painted = 0;
        all = 0;
        for (int y = e[1]; y < e[1] + e[3]; ++y)
          for (int x = e[0]; x < e[0] + e[2]; ++x) {
            if (Covered(covers, x, y)) continue;
            ++all;
            painted += pic.AtRoot(x, y) != kBlack;
          }
        best = std::max(best, painted);
      }
      CHECK(best * 10 >= all * 9, when + ": " + kControls[i].name + " shows at " + Show(r) + " (" + Show(best) +
                                      " of " + Show(all) + " pixels of a side painted)");
    }
  }
}

EntryWatch::EntryWatch(Desktop& d_, Program& p_) : d(d_), p(p_) {
  Pause(150);
  before = Capture(d, d.ClientRect(p.main()));
}

std::string EntryWatch::Changed() {
  const Picture after = Capture(d, d.ClientRect(p.main()));
  const Rect client = d.ClientRect(p.main());
  std::string out;
  for (int i : {kEdit1, kEdit2, kEdit3})
    if (e2e::Changed(before, after, ControlRect(client, i))) out += std::string(out.empty() ? "" : ",") + kControls[i].name;
  return out;
}

}  // namespace e2e
