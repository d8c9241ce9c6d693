// The end-to-end cases of the boxes: the error box for bad entries, the
// window and its timers under it, and the help box.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Cases.h"
#include "Harness.h"
#include "Screen.h"
#include "Selection.h"

namespace e2e {

namespace {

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
void ExpectErrorBox(Desktop& d, Window box, const std::string& text, const std::string& label) {
  const std::string what = "entry " + Show(text);
  const BoxView v = ReadBox(d, box, label);
  std::string read;
  for (const std::string& l : v.lines) read += l + "\n";
  CHECK_EQ(Normalized(read), Normalized("'" + text + "' is not a valid integer value."), what + ": the box reads " + Show(read));
  CHECK_EQ(Quoted(read), text, what + ": the text between the quotes, spaces kept");
  CHECK(v.buttons == std::vector<std::string>{"OK"}, what + ": the buttons read " + Joined(v.buttons));
  CHECK(v.red > 150, what + ": the box shows a red stop sign (" + Show(v.red) + " red pixels)");
}
}  // namespace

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
    PressStart(d, p, text, "0", "0");
    box = p.WaitForBox("Velmora 1.0", 3000);
    if (!CHECK(box != 0, what + ": the error box opens")) continue;
    ExpectErrorBox(d, box, text, "conversion-" + std::to_string(++n));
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

void FailedStartWithTheBox() {
  Desktop& d = *g_d;
  d.MoveMouse(kAwayX, kAwayY);
  Program p(d, g_program);
  d.ClearBells();
  PressStart(d, p, "abc", "200", "1000");
  const Rect client = d.ClientRect(p.main());
  const Rect b1 = ControlRect(client, kButton1);
  const Window box = p.WaitForBox("Velmora 1.0", 3000);
  if (!CHECK(box != 0, "the error box opens")) return;
  ExpectErrorBox(d, box, "abc", "failed-start");
  if (!MoveAside(d, p, box)) return;

  // The timers tick under the box: dots fall on the small window (never on a
  // control), and the beep sounds at its stored 500 ms.
  const std::vector<Rect> covers = OtherWindows(d, p);
  const Picture first = Capture(d, client);
  Pause(1300);
  const Picture second = Capture(d, client);
  const Picture shot = Screenshot(d, "error-box");
  const Tally firstOpen = TallyOf(first, client, ControlsAnd(client, covers));
  const Tally secondOpen = TallyOf(second, client, ControlsAnd(client, covers));
  const size_t whiteBefore = firstOpen.white, whiteAfter = secondOpen.white, open = secondOpen.pixels;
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
  PressStart(d, p, "100", "20000", "bad");
  const Rect client = d.ClientRect(p.main());
  const Window box = p.WaitForBox("Velmora 1.0", 3000);
  if (!CHECK(box != 0, "the start fails on the beep period")) return;
  d.MoveMouse(kAwayX, kAwayY);
  if (!MoveAside(d, p, box)) return;
  Pause(250);
  const std::vector<Rect> covers = OtherWindows(d, p);
  const Picture before = Capture(d, client);
  Pause(800);
  const Picture after = Capture(d, client);
  const Tally area = TallyOf(after, client, ControlsAnd(client, covers));
  const size_t open = area.pixels, white = area.white, other = area.Other();
  CHECK(white * 10 > open * 8, "the snow covers the black area: " + Show(white) + " of " + Show(open) + " pixels white");
  CHECK_EQ(other, 0ul, "pixels outside the controls neither black nor white");
  for (int i = 0; i < 5; ++i)
    CHECK_EQ(Changed(before, after, ControlRect(client, i), covers), 0ul,
             std::string("pixels of ") + kControls[i].name + " the snow changed");
  CloseBox(d, p, box);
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

}  // namespace e2e

namespace e2e {

namespace {

// The rows of p with ink (far from the face's luminance), in bands: a text
// line each, the last the button row.
std::vector<Rect> InkBands(const Picture& p) {
  auto luminance = [](uint32_t c) -> int { return static_cast<int>((c >> 16 & 255) * 3 + (c >> 8 & 255) * 6 + (c & 255)) / 10; };
  const int face = luminance(p.At(1, 1));
  std::vector<Rect> bands;
  for (int y = 0; y < p.where.h; ++y) {
    int first = -1, last = -1;
    for (int x = 0; x < p.where.w; ++x)
      if (std::abs(luminance(p.At(x, y)) - face) > 50) {
        if (first < 0) first = x;
        last = x;
      }
    if (first < 0) continue;
    if (!bands.empty() && bands.back().y + bands.back().h == p.where.y + y) {
      Rect& b = bands.back();
      const int right = std::max(b.x + b.w, p.where.x + last + 1);
      b.x = std::min(b.x, p.where.x + first);
      b.w = right - b.x;
      ++b.h;
    } else {
      bands.push_back(Rect{p.where.x + first, p.where.y + y, last - first + 1, 1});
    }
  }
  return bands;
}

}  // namespace

// An entry of 5,001 characters gives an error box that shows all of them:
// wrapped at spaces into lines that fit the screen, a word longer than a line
// broken, the box on the screen; one of 2 MB a box cut at the screen's bottom.
void LongTextBox() {
  Desktop& d = *g_d;
  struct LongCase {
    const char* name;
    std::string text;
    bool whole;  // all of it fits on the screen; else the box is cut at the screen's bottom
  };
  std::string words, digits;
  // Numbers read more surely than words by OCR in two alphabets.
  for (int i = 1000; words.size() < 5001; ++i) words += std::to_string(i) + " ";
  words.resize(5001);
  if (words.back() == ' ') words.back() = 'x';  // the box would show a trailing space as nothing
  while (digits.size() < 5001) digits += "1234567890";
  digits.resize(5001);
  std::string huge;
  for (int i = 1000; huge.size() < (2u << 20); ++i) huge += std::to_string(i) + " ";
  huge.resize(2u << 20);
  huge.back() = '9';
  const LongCase cases[] = {{"5,001 characters in numbers and spaces", words, true},
                            {"one word of 5,001 digits", digits, true},
                            {"2 MB of numbers and spaces", huge, false}};
  int n = 0;
  for (const LongCase& c : cases) {
    const std::string what = c.name;
    d.MoveMouse(kAwayX, kAwayY);
    Program p(d, g_program);
    Fill(d, p, kEdit2, "0");
    Fill(d, p, kEdit3, "0");
    Fill(d, p, kEdit1, "");
    {
      SelectionOwner owner("CLIPBOARD", c.text, Hand::Whole);
      d.Key("v", {"Control_L"});
      CHECK(WaitFor([&] { return owner.Finished(); }, kWait), what + ": the text is pasted into Edit1");
      Pause(200);
    }
    const Rect b1 = ControlRect(d.ClientRect(p.main()), kButton1);
    d.Click(b1.x + b1.w / 2, b1.y + b1.h / 2);
    d.MoveMouse(kAwayX, kAwayY);
    const Window box = p.WaitForBox("Velmora 1.0", 3000);
    if (!CHECK(box != 0, what + ": the error box opens")) continue;
    Pause(300);
    const Rect screen = d.ScreenRect(), frame = d.FrameRect(box), client = d.ClientRect(box);
    CHECK(frame.x >= 0 && frame.y >= 0 && frame.x + frame.w <= screen.w && frame.y + frame.h <= screen.h,
          what + ": the box " + Show(frame) + " lies on the screen " + Show(screen));
    const Picture shot = Screenshot(d, "long-text-" + std::to_string(++n));
    // The text right of the stop sign: every line of it shows.
    const Picture text = shot.Crop(Rect{client.x + 56, client.y + 2, client.w - 58, client.h - 4});
    std::vector<Rect> lines = InkBands(text);
    if (!lines.empty()) lines.pop_back();  // the button row
    const std::string message = "'" + c.text + "' is not a valid integer value.";
    // At most about 200 characters fit on a line of the screen's width.
    if (c.whole)
      CHECK(lines.size() >= message.size() / 200, what + ": the box shows " + Show(lines.size()) + " lines of text");
    else
      CHECK(lines.size() * 20 >= static_cast<size_t>(screen.h) / 2, what + ": the box shows " + Show(lines.size()) +
                                                                    " lines of text, down to the screen's bottom");
    if (lines.size() < 2) continue;
    // Its first and last lines read as the message's start and end.
    const std::string first = Normalized(ReadText(shot.Crop(Inset(lines.front(), -3)), 7, "long-first"));
    const std::string last = Normalized(ReadText(shot.Crop(Inset(lines.back(), -3)), 7, "long-last"));
    const std::string whole = Normalized(message);
    CHECK(first.size() >= 30 && whole.compare(0, 30, first, 0, 30) == 0,
          what + ": the first line reads " + Show(first));
    const std::string end = Normalized("' is not a valid integer value.");
    if (c.whole)
      CHECK(last.size() >= end.size() && last.compare(last.size() - end.size(), end.size(), end) == 0,
            what + ": the last line reads " + Show(last));
    CHECK(CloseBox(d, p, box), what + ": the box closes");
  }
}

}  // namespace e2e
