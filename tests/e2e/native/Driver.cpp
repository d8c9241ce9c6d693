// The native end-to-end driver: starts the real program per case, drives it
// with real input through XTest and checks it only from outside, through X:
// properties, geometry, pixels, OCR of its texts, bell notifications, and
// its exit status. On a display without a window manager it runs the one case
// made for that. Usage: velmora_native_e2e PROGRAM SHOTS ICON_GRID [FILTER]
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "Desktop.h"
#include "Harness.h"
#include "Picture.h"
#include "Program.h"
#include "Screen.h"

using namespace e2e;

namespace {

std::string g_program, g_iconGrid;
Desktop* g_d = nullptr;

// A spot on the screen far from the program's small window, where the mouse
// waits when it must not rest on a control.
constexpr int kAwayX = 1000, kAwayY = 800;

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

bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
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
// where it was asked for, every control at its stored place and size (its
// edges painted, everything outside the controls black).
void ExpectSetupPicture(Desktop& d, Program& p, const Picture& pic, const std::vector<Rect>& covers,
                        const std::string& when) {
  const Rect client = d.ClientRect(p.main());
  CHECK_EQ(Show(client), Show(Rect{192, 114, 161, 116}), when + ": the client area");
  CHECK(!Maximized(d, p.main()), when + ": the window is not maximized");
  size_t notBlack = 0;
  for (int y = client.y; y < client.y + client.h; ++y)
    for (int x = client.x; x < client.x + client.w; ++x) {
      bool inControl = false;
      for (int i = 0; i < 5; ++i) inControl |= ControlRect(client, i).Contains(x, y);
      if (!inControl && !Covered(covers, x, y) && pic.AtRoot(x, y) != kBlack && pic.AtRoot(x, y) != kWhite) ++notBlack;
    }
  CHECK_EQ(notBlack, 0ul, when + ": pixels outside the controls neither black nor a white dot");
  for (int i = 0; i < 5; ++i) {
    const Rect r = ControlRect(client, i);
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

// The open hand of the icon grid, as 0xAARRGGBB pixels.
std::vector<unsigned long> IconFromGrid() {
  std::ifstream in(g_iconGrid);
  std::vector<unsigned long> out;
  for (std::string row; std::getline(in, row);)
    for (char c : row)
      out.push_back(c == 'W' ? 0xFFFFFFFF : c == 'g' ? 0xFFC0C0C0 : c == 'd' ? 0xFF808080 : 0xFF000000);
  return out;
}

// ---- Cases ----

void SetupState() {
  Desktop& d = *g_d;
  d.MoveMouse(kAwayX, kAwayY);
  Program p(d, g_program);
  CHECK_EQ(d.Title(p.main()), std::string("Velmora 1.0"), "_NET_WM_NAME");
  Pause(300);
  const Picture shot = Screenshot(d, "setup");
  ExpectSetupPicture(d, p, shot, {}, "at start");
  const Rect frame = d.FrameRect(p.main());
  CHECK(shot.AtRoot(frame.x - 1, frame.y - 1) == kRoot && shot.AtRoot(frame.x + frame.w, frame.y + frame.h) == kRoot,
        "the screenshot shows the desktop around the window");

  // The buttons' captions, read from their faces; the help button also
  // shows its glyph, a question mark.
  const Rect client = d.ClientRect(p.main());
  const std::string start = ReadText(shot.Crop(Inset(ControlRect(client, kButton1), 3)), 11, "Button1");
  CHECK(start.find("Пуск") != std::string::npos, "Button1 reads " + Show(start));
  // The help button shows a glyph of its own beside its caption: marks on
  // its face outside the word the caption reads as.
  const Picture help = shot.Crop(Inset(ControlRect(client, kBitBtn1), 3));
  const std::vector<Word> words = ReadWords(help, "BitBtn1");
  const Word* caption = nullptr;
  for (const Word& w : words)
    if (Normalized(w.text).find(Normalized("Помощь")) != std::string::npos) caption = &w;
  if (CHECK(caption, "BitBtn1 reads " + Show([&] {
        std::string s;
        for (const Word& w : words) s += w.text + " ";
        return s;
      }()))) {
    const Rect around{caption->where.x - 2, caption->where.y - 2, caption->where.w + 4, caption->where.h + 4};
    const uint32_t face = help.At(1, help.where.h / 2);
    size_t marks = 0;
    for (int y = help.where.y; y < help.where.y + help.where.h; ++y)
      for (int x = help.where.x; x < help.where.x + help.where.w; ++x)
        marks += !around.Contains(x, y) && help.AtRoot(x, y) != face;
    CHECK(marks >= 20, "BitBtn1 shows a glyph beside its caption (" + Show(marks) + " pixels)");
  }

  // The window's icon: the 32x32 open hand, black, light grey and white.
  const auto icon = d.Cardinals(p.main(), "_NET_WM_ICON");
  const auto grid = IconFromGrid();
  bool found = false;
  for (size_t i = 0; i + 2 <= icon.size(); i += 2 + icon[i] * icon[i + 1]) {
    if (icon[i] != 32 || icon[i + 1] != 32 || i + 2 + 1024 > icon.size()) continue;
    found = true;
    size_t wrong = 0;
    for (size_t k = 0; k < 1024; ++k) wrong += icon[i + 2 + k] != grid.at(k);
    CHECK_EQ(wrong, 0ul, "pixels of the 32x32 icon that differ from the open hand");
  }
  CHECK(found, "_NET_WM_ICON holds a 32x32 picture (" + Show(icon.size()) + " items)");

  // The first focus is on the start button: Enter presses it, and with the
  // entries empty the start fails with the error box.
  d.Key("Return");
  const Window box = p.WaitForBox("Velmora 1.0", 3000);
  if (CHECK(box != 0, "Enter at start presses the start button: the error box opens"))
    CHECK(CloseBox(d, p, box), "the box closes on Enter");
}

// Which of the three entries changed their picture while keys were typed.
struct EntryWatch {
  Desktop& d;
  Program& p;
  Picture before;
  explicit EntryWatch(Desktop& d_, Program& p_) : d(d_), p(p_) {
    Pause(150);
    before = Capture(d, d.ClientRect(p.main()));
  }
  std::string Changed() {
    const Picture after = Capture(d, d.ClientRect(p.main()));
    const Rect client = d.ClientRect(p.main());
    std::string out;
    for (int i : {kEdit1, kEdit2, kEdit3})
      if (e2e::Changed(before, after, ControlRect(client, i))) out += std::string(out.empty() ? "" : ",") + kControls[i].name;
    return out;
  }
};

// Types a digit and tells which entries it changed: it waits for the one
// expected, or a while when none is.
std::string TypeAndSee(Desktop& d, Program& p, const char* digit, const std::string& expect) {
  EntryWatch w(d, p);
  d.Type(digit);
  std::string got;
  if (expect.empty()) {
    Pause(200);
    return w.Changed();
  }
  WaitFor([&] { return (got = w.Changed()) == expect; }, 1000);
  return got;
}

void Keyboard() {
  Desktop& d = *g_d;
  d.MoveMouse(kAwayX, kAwayY);
  struct Step {
    const char* key;       // Tab or Shift+Tab
    const char* landsIn;   // the entry a typed digit then shows in; "" on a button
    const char* press;     // on a button: the key that presses it
    const char* opens;     // the box it opens, or null when it starts the show
  };
  struct Walk {
    const char* name;
    std::vector<Step> steps;
  };
  const Walk walks[] = {
      {"Tab", {{"Tab", "Edit1", nullptr, nullptr},
               {"Tab", "Edit2", nullptr, nullptr},
               {"Tab", "", "space", "Информация об авторе и его снежинках"},
               {"Tab", "Edit3", nullptr, nullptr},
               {"Tab", "", nullptr, nullptr},
               {"Tab", "Edit1", nullptr, nullptr},
               {"Shift+Tab", "", "Return", nullptr}}},
      {"Shift+Tab", {{"Shift+Tab", "Edit3", nullptr, nullptr},
                     {"Shift+Tab", "", "Return", "Информация об авторе и его снежинках"},
                     {"Shift+Tab", "Edit2", nullptr, nullptr},
                     {"Shift+Tab", "Edit1", nullptr, nullptr},
                     {"Shift+Tab", "", "space", nullptr}}},
  };
  for (const Walk& walk : walks) {
    Program p(d, g_program);
    // Escape does not close the window.
    d.Key("Escape");
    Pause(400);
    CHECK(!p.Ended() && d.Viewable(p.main()), std::string(walk.name) + " walk: Escape leaves the window open");
    int n = 0;
    for (const Step& s : walk.steps) {
      const std::string what = std::string(walk.name) + " walk, step " + std::to_string(++n);
      if (!CHECK(p.Focus(p.main()), what + ": the window has the focus")) return;
      if (std::string(s.key) == "Tab") d.Key("Tab");
      else d.Key("Tab", {"Shift_L"});
      // A digit, typed where the focus now is, shows in the focused entry only.
      const std::string got = TypeAndSee(d, p, "0", s.landsIn);
      CHECK_EQ(got, std::string(s.landsIn), what + ": the entries a typed digit changed");
      if (!s.press) continue;
      d.Key(s.press);
      if (s.opens) {
        const Window box = p.WaitForBox(s.opens, 3000);
        if (CHECK(box != 0, what + ": " + s.press + " presses the focused help button")) CHECK(CloseBox(d, p, box), what + ": the box closes");
      } else {
        CHECK(WaitFor([&] { return Maximized(d, p.main()); }, kWait), what + ": " + s.press + " presses the focused start button");
      }
    }
  }
}

void Hints() {
  Desktop& d = *g_d;
  d.MoveMouse(kAwayX, kAwayY);
  Program p(d, g_program);
  const Rect client = d.ClientRect(p.main());
  // Edit2 first, timed: it shows about 500 ms after the mouse rests and goes
  // about 2500 ms later. Then the others' texts.
  for (int i : {kEdit2, kButton1, kEdit1, kBitBtn1, kEdit3}) {
    const std::string what = std::string("the hint of ") + kControls[i].name;
    d.MoveMouse(kAwayX, kAwayY);
    Pause(700);
    const Rect r = ControlRect(client, i);
    d.MoveMouse(r.x + 5, r.y + 5);
    Pause(30);
    d.MoveMouse(r.x + 12, r.y + 9);
    const double start = NowMs();
    Window tip = 0;
    WaitFor([&] {
      const auto popups = d.PopupWindows(p.pid());
      tip = popups.empty() ? 0 : popups[0];
      return tip != 0;
    }, 3000);
    const double shown = NowMs() - start;
    if (!CHECK(tip != 0, what + " shows when the mouse rests")) continue;
    Pause(100);  // the popup paints itself after it maps
    const Rect tr = d.ClientRect(tip);
    const Picture pic = i == kEdit2 ? Screenshot(d, "hint") : Capture(d, d.ScreenRect());
    const std::string text = ReadText(pic.Crop(tr), 7, std::string("hint-") + kControls[i].name);
    CHECK_EQ(Normalized(text), Normalized(kControls[i].hint), what + ": its text");
    CHECK(std::abs(tr.x - (r.x + 12)) < 150 && std::abs(tr.y - (r.y + 9)) < 150, what + " shows near the mouse, at " + Show(tr));
    if (i != kEdit2) continue;
    CHECK(pic.AtRoot(tr.x + tr.w / 2, tr.y + 1) != kRoot, "the hint's picture is on the screenshot");
    CHECK(shown >= 350 && shown <= 1200, what + " showed after " + Show(static_cast<long>(shown)) + " ms");
    WaitFor([&] { return !d.Viewable(tip); }, 5000);
    const double stayed = NowMs() - start - shown;
    CHECK(!d.Viewable(tip), what + " hides by itself");
    CHECK(stayed >= 2000 && stayed <= 3500, what + " stayed " + Show(static_cast<long>(stayed)) + " ms");
  }
  d.MoveMouse(kAwayX, kAwayY);
}

// What an error message read by OCR shows between its quotes, its spaces
// kept: from the first quote to the last one before "is not".
std::string Quoted(std::string s) {
  for (const char* q : {"\u2018", "\u2019", "`"})
    for (size_t i; (i = s.find(q)) != std::string::npos;) s.replace(i, strlen(q), "'");
  for (size_t i; (i = s.find('"')) != std::string::npos;) s.replace(i, 1, "''");
  const size_t first = s.find('\''), last = s.rfind('\'', s.find("is not"));
  if (first == std::string::npos || last == std::string::npos || last <= first) return "(no quotes)";
  return s.substr(first + 1, last - first - 1);
}

// The error box for entry text: its caption, its exact message, its red stop
// sign, one button reading OK.
void ExpectErrorBox(Desktop& d, Program& p, Window box, const std::string& text, const std::string& label) {
  const std::string what = "entry " + Show(text);
  const BoxView v = ReadBox(d, box, label);
  std::string read;
  for (const std::string& l : v.lines) read += l + "\n";
  CHECK_EQ(Normalized(read), Normalized("'" + text + "' is not a valid integer value."), what + ": the box reads " + Show(read));
  CHECK_EQ(Quoted(read), text, what + ": the text between the quotes, spaces kept");
  CHECK(v.buttons == std::vector<std::string>{"OK"}, what + ": the buttons read " + Joined(v.buttons));
  CHECK(v.red > 150, what + ": the box shows a red stop sign (" + Show(v.red) + " red pixels)");
}

void ConversionFailures() {
  Desktop& d = *g_d;
  d.MoveMouse(kAwayX, kAwayY);
  Program p(d, g_program);
  const char* rejected[] = {"abc", "100 ", "", "2147483648", "$100000000", "--5"};
  Window box = 0;
  int n = 0;
  for (const char* text : rejected) {
    const std::string what = "entry " + Show(text);
    if (box) CHECK(CloseBox(d, p, box), what + ": the previous box closes");
    Fill(d, p, kEdit1, text);
    Fill(d, p, kEdit2, "0");
    Fill(d, p, kEdit3, "0");
    const Rect b1 = ControlRect(d.ClientRect(p.main()), kButton1);
    d.Click(b1.x + b1.w / 2, b1.y + b1.h / 2);
    box = p.WaitForBox("Velmora 1.0", 3000);
    if (!CHECK(box != 0, what + ": the error box opens")) continue;
    ExpectErrorBox(d, p, box, text, "conversion-" + std::to_string(++n));
    CHECK(!Maximized(d, p.main()), what + ": the window stays in its setup state");
  }
  // Closing the window while the box is open ends the program at once, with 0.
  if (!CHECK(box != 0, "a box is open at the end")) return;
  const double start = NowMs();
  d.Close(p.main());
  CHECK(p.WaitEnded(3000), "closing the window while the error box is open ends the program");
  CHECK(ExitedWithZero(p), "it ends with " + StatusText(p));
  CHECK(NowMs() - start < 1000, "it ended " + Show(static_cast<long>(NowMs() - start)) + " ms after the close");
}

double MedianGap(const std::vector<unsigned long>& times) {
  std::vector<double> gaps;
  for (size_t i = 1; i < times.size(); ++i) gaps.push_back(static_cast<double>(times[i] - times[i - 1]));
  if (gaps.empty()) return 0;
  std::sort(gaps.begin(), gaps.end());
  return gaps[gaps.size() / 2];
}

void FailedStartWithTheBox() {
  Desktop& d = *g_d;
  d.MoveMouse(kAwayX, kAwayY);
  Program p(d, g_program);
  Fill(d, p, kEdit1, "abc");
  Fill(d, p, kEdit2, "200");
  Fill(d, p, kEdit3, "1000");
  const Rect client = d.ClientRect(p.main());
  const Rect b1 = ControlRect(client, kButton1);
  d.ClearBells();
  d.Click(b1.x + b1.w / 2, b1.y + b1.h / 2);
  const Window box = p.WaitForBox("Velmora 1.0", 3000);
  if (!CHECK(box != 0, "the error box opens")) return;
  ExpectErrorBox(d, p, box, "abc", "failed-start");
  if (!MoveAside(d, p, box)) return;

  // The timers tick under the box: dots fall on the small window (never on a
  // control), and the beep sounds at its stored 500 ms.
  const std::vector<Rect> covers = OtherWindows(d, p);
  const Picture first = Capture(d, client);
  Pause(1300);
  const Picture second = Capture(d, client);
  const Picture shot = Screenshot(d, "error-box");
  size_t whiteBefore = 0, whiteAfter = 0, open = 0;
  for (int y = client.y; y < client.y + client.h; ++y)
    for (int x = client.x; x < client.x + client.w; ++x) {
      bool inControl = false;
      for (int i = 0; i < 5; ++i) inControl |= ControlRect(client, i).Contains(x, y);
      if (inControl || Covered(covers, x, y)) continue;
      ++open;
      whiteBefore += first.AtRoot(x, y) == kWhite;
      whiteAfter += second.AtRoot(x, y) == kWhite;
    }
  CHECK(whiteAfter > whiteBefore + 100, "dots fall while the box is open: " + Show(whiteBefore) + " then " +
                                            Show(whiteAfter) + " white of " + Show(open) + " pixels");
  for (int i = 0; i < 5; ++i)
    CHECK_EQ(Changed(first, second, ControlRect(client, i), covers), 0ul,
             std::string("pixels of ") + kControls[i].name + " that changed while the box was open");
  const auto bells = d.Bells();
  const double gap = MedianGap(bells);
  CHECK(bells.size() >= 2 && gap >= 400 && gap <= 625,
        Show(bells.size()) + " beeps while the box was open, median gap " + Show(static_cast<long>(gap)) + " ms");

  // The screenshot shows the box where it is, the window behind it.
  const Rect br = d.ClientRect(box);
  size_t boxFace = 0;
  for (int y = br.y; y < br.y + br.h; ++y)
    for (int x = br.x; x < br.x + br.w; ++x) boxFace += shot.AtRoot(x, y) != kRoot && shot.AtRoot(x, y) != kBlack;
  CHECK(boxFace * 10 > static_cast<size_t>(br.w) * br.h * 9, "the screenshot shows the box at " + Show(br));
  ExpectSetupPicture(d, p, shot, OtherWindows(d, p), "under the box");

  // The window takes no input while the box is open: a click into Edit2 and
  // a typed digit change nothing, a second click on the start button opens
  // no second box, and the focus goes back to the box and stays there.
  const Rect e2 = ControlRect(client, kEdit2);
  EntryWatch before(d, p);
  d.Click(e2.x + 10, e2.y + 10);
  d.Type("7");
  d.Click(b1.x + 10, b1.y + 10);
  d.MoveMouse(kAwayX, kAwayY);
  Pause(300);
  CHECK_EQ(before.Changed(), std::string(""), "entries that a click and a digit changed while the box was open");
  CHECK_EQ(static_cast<int>(OtherWindows(d, p).size() - d.PopupWindows(p.pid()).size()), 1,
           "boxes open after a second click on the start button");
  WaitFor([&] { return d.FocusWindow() == box; }, 1500);
  int elsewhere = 0;
  for (int i = 0; i < 20; ++i, Pause(50)) elsewhere += d.FocusWindow() != box;
  CHECK_EQ(elsewhere, 0, "after clicks on the window, of 20 looks at the focus in 1 s, those not on the box");

  CHECK(CloseBox(d, p, box), "the box closes");
  // The window takes input again.
  EntryWatch w(d, p);
  Fill(d, p, kEdit2, "5");
  CHECK(WaitFor([&] { return w.Changed() == "Edit2"; }, 1000), "after the box, typing into Edit2 shows");
}

void ManyDotsStayOffTheControls() {
  Desktop& d = *g_d;
  d.MoveMouse(kAwayX, kAwayY);
  Program p(d, g_program);
  Fill(d, p, kEdit1, "100");
  Fill(d, p, kEdit2, "20000");
  Fill(d, p, kEdit3, "bad");
  const Rect client = d.ClientRect(p.main());
  const Rect b1 = ControlRect(client, kButton1);
  d.Click(b1.x + b1.w / 2, b1.y + b1.h / 2);
  const Window box = p.WaitForBox("Velmora 1.0", 3000);
  if (!CHECK(box != 0, "the start fails on the beep period")) return;
  d.MoveMouse(kAwayX, kAwayY);
  if (!MoveAside(d, p, box)) return;
  Pause(250);
  const std::vector<Rect> covers = OtherWindows(d, p);
  const Picture before = Capture(d, client);
  Pause(800);
  const Picture after = Capture(d, client);
  size_t open = 0, white = 0, other = 0;
  for (int y = client.y; y < client.y + client.h; ++y)
    for (int x = client.x; x < client.x + client.w; ++x) {
      bool inControl = false;
      for (int i = 0; i < 5; ++i) inControl |= ControlRect(client, i).Contains(x, y);
      if (inControl || Covered(covers, x, y)) continue;
      ++open;
      white += after.AtRoot(x, y) == kWhite;
      other += after.AtRoot(x, y) != kWhite && after.AtRoot(x, y) != kBlack;
    }
  CHECK(white * 10 > open * 8, "the snow covers the black area: " + Show(white) + " of " + Show(open) + " pixels white");
  CHECK_EQ(other, 0ul, "pixels outside the controls neither black nor white");
  for (int i = 0; i < 5; ++i)
    CHECK_EQ(Changed(before, after, ControlRect(client, i), covers), 0ul,
             std::string("pixels of ") + kControls[i].name + " the snow changed");
  CloseBox(d, p, box);
}

size_t WhiteIn(const Picture& pic, const Rect& r) {
  size_t n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) n += pic.where.Contains(x, y) && pic.AtRoot(x, y) == kWhite;
  return n;
}

void ShowState() {
  Desktop& d = *g_d;
  d.MoveMouse(kAwayX, kAwayY);
  Program p(d, g_program);
  Fill(d, p, kEdit1, "50");
  Fill(d, p, kEdit2, "200");
  Fill(d, p, kEdit3, "1000");
  const Rect b1 = ControlRect(d.ClientRect(p.main()), kButton1);
  d.Click(b1.x + b1.w / 2, b1.y + b1.h / 2);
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
    Fill(d, p, kEdit1, "50");
    Fill(d, p, kEdit2, count);
    Fill(d, p, kEdit3, "0");
    const Rect b1 = ControlRect(d.ClientRect(p.main()), kButton1);
    d.Click(b1.x + b1.w / 2, b1.y + b1.h / 2);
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

void HelpBox() {
  Desktop& d = *g_d;
  d.MoveMouse(kAwayX, kAwayY);
  Program p(d, g_program);
  const Rect bb = ControlRect(d.ClientRect(p.main()), kBitBtn1);
  d.Click(bb.x + bb.w / 2, bb.y + bb.h / 2);
  const std::string caption = "Информация об авторе и его снежинках";
  const Window box = p.WaitForBox(caption, 3000);
  if (!CHECK(box != 0, "the help box opens")) return;
  d.MoveMouse(kAwayX, kAwayY);
  Pause(200);
  CHECK_EQ(d.TransientFor(box), p.main(), "the box is modal to the window");
  const Picture shot = Screenshot(d, "help-box");
  const BoxView v = ReadBox(d, box, "help-box");
  const char* expected[] = {
      "Сейчас Вы увидите снежинки.",
      "Эта программа написана командой Velmora.",
      "Пишите мне на мыло velmora@example.org.",
      "Удачи.",
  };
  CHECK_EQ(v.lines.size(), 4ul, "lines of the help text");
  for (size_t i = 0; i < 4 && i < v.lines.size(); ++i)
    CHECK_EQ(Normalized(v.lines[i]), Normalized(expected[i]), "line " + std::to_string(i + 1));
  CHECK(v.buttons == std::vector<std::string>{"OK"}, "the buttons read " + Joined(v.buttons));
  CHECK_EQ(v.coloured, 0ul, "coloured pixels in the box (it shows no icon)");
  size_t face = 0;
  for (int y = v.client.y; y < v.client.y + v.client.h; ++y)
    for (int x = v.client.x; x < v.client.x + v.client.w; ++x) face += shot.AtRoot(x, y) != kRoot;
  CHECK_EQ(face, static_cast<size_t>(v.client.w) * v.client.h, "pixels of the box on the screenshot");

  // Closing the window while the help box is open ends the program with 0.
  d.Close(p.main());
  CHECK(p.WaitEnded(3000), "closing the window while the help box is open ends the program");
  CHECK(ExitedWithZero(p), "it ends with " + StatusText(p));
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
    Fill(d, p, kEdit1, c.edit1);
    Fill(d, p, kEdit2, "0");
    Fill(d, p, kEdit3, c.edit3);
    const Rect b1 = ControlRect(d.ClientRect(p.main()), kButton1);
    Pause(100);
    d.ClearBells();
    d.Click(b1.x + b1.w / 2, b1.y + b1.h / 2);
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

// With no window manager nothing answers a request to maximize: the show
// still fills the screen.
void ShowWithoutAWindowManager() {
  Desktop& d = *g_d;
  d.MoveMouse(kAwayX, kAwayY);
  Program p(d, g_program);
  CHECK_EQ(Show(d.ClientRect(p.main())), Show(Rect{192, 114, 161, 116}), "the client area at start");
  Fill(d, p, kEdit1, "50");
  Fill(d, p, kEdit2, "200");
  Fill(d, p, kEdit3, "0");
  const Rect b1 = ControlRect(d.ClientRect(p.main()), kButton1);
  d.Click(b1.x + b1.w / 2, b1.y + b1.h / 2);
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: velmora_native_e2e PROGRAM SCREENSHOT_DIR ICON_GRID [CASE_FILTER]\n");
    return 2;
  }
  g_program = argv[1];
  SetShotFolder(argv[2]);
  SetOcrFolder(std::string(argv[2]) + "/ocr");
  g_iconGrid = argv[3];
  const std::string filter = argc > 4 ? argv[4] : "";
  try {
    Desktop d;
    g_d = &d;
    const std::vector<Case> bare = {
        {"show without a window manager: the window fills the screen", ShowWithoutAWindowManager},
    };
    const std::vector<Case> cases = {
        {"setup state: title, client area, controls, black, icon, first focus", SetupState},
        {"keyboard: Tab and Shift+Tab walk the controls, Enter and Space press, Escape stays", Keyboard},
        {"hints: each control's text, shown after 500 ms, hidden after 2500 ms", Hints},
        {"conversion failures: the error box for each bad text, close with a box open", ConversionFailures},
        {"failed start: the box, no input, timers tick under it, controls untouched", FailedStartWithTheBox},
        {"many dots a tick: the black area fills, the controls stay untouched", ManyDotsStayOffTheControls},
        {"show: maximized, snow builds up, black and white, exposure clears, restored keeps the controls hidden, close ends with 0", ShowState},
        {"show with a count of 0 or none draws nothing", CountZero},
        {"help box: caption, four lines, one OK, no icon, close ends with 0", HelpBox},
        {"beep: bell notifications at the period (10 ms at least), none at 0, 500 ms after a failed start", Beep},
    };
    // The display tells which table runs: most cases need a window manager.
    return RunCases(d.HasWindowManager() ? cases : bare, filter) ? 1 : 0;
  } catch (const std::exception& e) {
    printf("FAIL the driver could not run: %s\n", e.what());
    return 1;
  }
}
