// The end-to-end cases of the window and its input: the setup state, the
// keyboard, the hints, and the window on a screen of a higher density.
#include <cmath>
#include <cstdio>
#include <fstream>

#include "Cases.h"
#include "Harness.h"
#include "Screen.h"

namespace e2e {

namespace {

// The open hand of the icon grid, as 0xAARRGGBB pixels.
std::vector<unsigned long> IconFromGrid() {
  std::ifstream in(g_iconGrid);
  std::vector<unsigned long> out;
  for (std::string row; std::getline(in, row);)
    for (char c : row)
      out.push_back(c == 'W' ? 0xFFFFFFFF : c == 'g' ? 0xFFC0C0C0 : c == 'd' ? 0xFF808080 : 0xFF000000);
  return out;
}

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

// The X resource database as a desktop's settings leave it for the programs
// started while this lives (xrdb -merge), emptied again at the end; nothing
// is set for a null line.
class XResources {
 public:
  explicit XResources(const char* line) {
    if (!line) return;
    FILE* xrdb = popen("xrdb -nocpp -merge", "w");
    CHECK(xrdb && fprintf(xrdb, "%s\n", line) > 0 && pclose(xrdb) == 0, std::string("xrdb -merge of ") + line);
    set_ = true;
  }
  ~XResources() {
    if (set_) CHECK(system("xrdb -nocpp -remove") == 0, "xrdb -remove");
  }
  // What the database holds now, as xrdb reads it back.
  static std::string Query() {
    std::string out;
    if (FILE* xrdb = popen("xrdb -query", "r")) {
      char buf[256];
      while (fgets(buf, sizeof buf, xrdb)) out += buf;
      pclose(xrdb);
    }
    return out;
  }

 private:
  bool set_ = false;
};

// The rows of r that hold dark ink on a light face: the height of a text.
int InkHeight(const Picture& pic, const Rect& r) {
  int first = -1, last = -1;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      const uint32_t c = pic.AtRoot(x, y);
      if ((c >> 16 & 255) + (c >> 8 & 255) + (c & 255) < 3 * 100) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  return first < 0 ? 0 : last - first + 1;
}
}  // namespace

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

// A desktop at a larger text scale says so in Xft.dpi (192 at 200 %): the
// window opens at its place, with its client area, controls and font scaled
// from the 96 pixels per inch they are stored at, and its texts read as at
// 96. Nothing set is 96, and so is a value no screen has: any client may
// write the resource.
void HighDensity() {
  Desktop& d = *g_d;
  const struct {
    const char* name;
    int perInch;           // what the window must be scaled to
    const char* resource;  // null: the database holds nothing
  } kScreens[] = {{"96dpi", 96, nullptr},
                  {"144dpi", 144, "Xft.dpi: 144"},
                  {"192dpi", 192, "Xft.dpi: 192"},
                  {"unreadable-dpi", 96, "Xft.dpi: lots"},
                  {"huge-dpi", 96, "Xft.dpi: 1e9"}};
  int inkAt96 = 0;
  for (const auto& s : kScreens) {
    const std::string at = std::string(s.resource ? s.resource : "no Xft.dpi") + ", at " +
                           std::to_string(s.perInch) + " pixels per inch";
    XResources resources(s.resource);
    const std::string query = XResources::Query();
    CHECK_EQ(query.find("Xft.dpi") != std::string::npos, s.resource != nullptr, at + ": Xft.dpi is in the database " + Show(query));
    d.MoveMouse(kAwayX, kAwayY);
    Program p(d, g_program);
    Pause(300);
    const Picture shot = Screenshot(d, std::string("setup-") + s.name);
    ExpectSetupPicture(d, p, shot, {}, at, s.perInch);
    const Rect client = d.ClientRect(p.main());

    // The captions, read from the buttons' faces.
    const std::string start = ReadText(shot.Crop(Inset(ControlRect(client, kButton1, s.perInch), 3)), 11,
                                       std::string("Button1-") + s.name);
    CHECK(start.find("Пуск") != std::string::npos, at + ": Button1 reads " + Show(start));
    const std::string help = ReadText(shot.Crop(Inset(ControlRect(client, kBitBtn1, s.perInch), 3)), 11,
                                      std::string("BitBtn1-") + s.name);
    CHECK(Normalized(help).find(Normalized("Помощь")) != std::string::npos, at + ": BitBtn1 reads " + Show(help));

    // Digits typed into Edit1 read back, in a font scaled as the window is.
    const Rect edit1 = ControlRect(client, kEdit1, s.perInch);
    d.Click(edit1.x + edit1.w / 2, edit1.y + edit1.h / 2);
    d.Type("12345");
    d.Key("Tab");  // the cursor goes with the focus, leaving the digits alone
    Pause(200);
    const Picture typed = Capture(d, Inset(edit1, 3));
    const std::string digits = ReadText(typed, 7, std::string("Edit1-") + s.name);
    CHECK_EQ(Normalized(digits), std::string("12345"), at + ": the digits typed into Edit1");
    const int ink = InkHeight(typed, typed.where);
    if (!s.resource) {
      inkAt96 = ink;
      CHECK(ink >= 6, at + ": the digits are " + Show(ink) + " pixels high");
    } else if (CHECK(inkAt96 > 0, at + ": the digits at 96 pixels per inch were measured")) {
      const double ratio = static_cast<double>(ink) / inkAt96, meant = s.perInch / 96.0;
      CHECK(std::abs(ratio - meant) <= 0.25, at + ": the digits are " + Show(ink) + " pixels high, " +
                                                 Show(inkAt96) + " at 96 pixels per inch");
    }
  }
}

// What the program draws of its own besides the window scales with it: at
// Xft.dpi 192 the error box and the help box, the hint and the help
// button's question mark are twice their size at 96 pixels per inch.
void HighDensityBoxesAndHints() {
  Desktop& d = *g_d;
  struct Sizes {
    Rect errorBox, helpBox, hint;
    size_t glyph = 0;  // the question mark's blue pixels
  };
  auto measure = [&](int perInch, const std::string& at) {
    Sizes s;
    d.MoveMouse(kAwayX, kAwayY);
    Program p(d, g_program);
    Pause(200);
    const Rect client = d.ClientRect(p.main());
    const Picture face = Capture(d, ControlRect(client, kBitBtn1, perInch));
    for (uint32_t c : face.pixels) s.glyph += (c & 0xFF) >= 150 && ((c >> 16) & 0xFF) < 40 && ((c >> 8) & 0xFF) < 100;
    const Rect b1 = ControlRect(client, kButton1, perInch);
    d.MoveMouse(b1.x + 5, b1.y + 5);
    Pause(30);
    d.MoveMouse(b1.x + 9, b1.y + 7);
    Window tip = 0;
    WaitFor([&] {
      const auto popups = d.PopupWindows(p.pid());
      tip = popups.empty() ? 0 : popups[0];
      return tip != 0;
    }, 3000);
    if (CHECK(tip != 0, at + ": the hint of Button1 shows")) s.hint = d.ClientRect(tip);
    // A start that fails on Edit1's text, clicked where the scaled window has them.
    const Rect e1 = ControlRect(client, kEdit1, perInch);
    d.Click(e1.x + e1.w / 2, e1.y + e1.h / 2);
    d.Key("a", {"Control_L"});
    d.Type("abc");
    d.Click(b1.x + b1.w / 2, b1.y + b1.h / 2);
    d.MoveMouse(kAwayX, kAwayY);
    if (const Window box = p.WaitForBox("Velmora 1.0", 3000); CHECK(box != 0, at + ": the error box opens")) {
      Pause(200);
      Screenshot(d, "density-error-box-" + std::to_string(perInch));
      s.errorBox = d.ClientRect(box);
      CloseBox(d, p, box);
    }
    const Rect bb = ControlRect(d.ClientRect(p.main()), kBitBtn1, perInch);
    d.Click(bb.x + bb.w / 2, bb.y + bb.h / 2);
    d.MoveMouse(kAwayX, kAwayY);
    if (const Window box = p.WaitForBox("Информация об авторе и его снежинках", 3000);
        CHECK(box != 0, at + ": the help box opens")) {
      Pause(200);
      Screenshot(d, "density-help-box-" + std::to_string(perInch));
      s.helpBox = d.ClientRect(box);
      CloseBox(d, p, box);
    }
    return s;
  };
  const Sizes at96 = measure(96, "at 96 pixels per inch");
  Sizes at192;
  {
    XResources resources("Xft.dpi: 192");
    at192 = measure(192, "at Xft.dpi 192");
  }
  auto expectTwice = [](double big, double small, const std::string& what) {
    CHECK(small > 0 && big / small >= 1.75 && big / small <= 2.25,
          what + " at 192 pixels per inch against 96: " + Show(static_cast<long>(big)) + " and " +
              Show(static_cast<long>(small)) + " pixels, twice expected");
  };
  expectTwice(at192.errorBox.w, at96.errorBox.w, "the error box's width");
  expectTwice(at192.errorBox.h, at96.errorBox.h, "the error box's height");
  expectTwice(at192.helpBox.w, at96.helpBox.w, "the help box's width");
  expectTwice(at192.helpBox.h, at96.helpBox.h, "the help box's height");
  expectTwice(at192.hint.w, at96.hint.w, "the hint's width");
  expectTwice(at192.hint.h, at96.hint.h, "the hint's height");
  // An area: four times as many pixels.
  CHECK(at96.glyph > 20 && at192.glyph >= 3 * at96.glyph && at192.glyph <= 5 * at96.glyph,
        "the question mark's blue pixels: " + Show(at192.glyph) + " at 192 pixels per inch, " + Show(at96.glyph) +
            " at 96, four times as many expected");
}

}  // namespace e2e
