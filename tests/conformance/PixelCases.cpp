// Drawing straight on a form: a batch puts exactly the pixels set in it on
// the screen, in the order set; pixels set in an event are on the screen
// before anything later in it changes the screen; a new size repaints all
// of the client area in the form's colour; what the system repainted in it
// stays so when a later batch goes out, whatever that batch had been drawn
// on; a pixel read back is what the screen shows.
#include <map>
#include <string>
#include <utility>

#include "Fixture.h"
#include "platform/Frame.h"
#include "platform/PixelBatch.h"

namespace conformance {
namespace {

constexpr ui::Rect kBounds = {40, 40, 169, 143};
constexpr ui::Rgb kRed = 0x0000FF;
constexpr ui::Rgb kFormColor = 0x804020;  // neither black nor white: an unpainted place shows

using Pixels = std::map<std::pair<int, int>, ui::Rgb>;

struct Pattern {
  const char* name;
  std::vector<std::pair<int, int>> points;
  std::vector<ui::Rgb> colors;  // one a point, in turn; white when empty
};

std::vector<Pattern> Patterns(ui::Size client) {
  const int w = client.width, h = client.height;
  std::vector<Pattern> patterns;
  patterns.push_back({"a few", {{0, 0}, {w - 1, h - 1}, {10, 20}, {w / 2, h / 2}}, {}});
  patterns.push_back({"outside the client area: nothing", {{-1, 0}, {0, -1}, {w, 0}, {0, h}, {3, 3}}, {}});
  patterns.push_back({"the same pixel again", {{5, 5}, {5, 5}, {5, 5}, {6, 5}}, {}});
  // Within the list, but more than a backend may draw one by one.
  Pattern several{"a few thousand, listed", {}, {}};
  for (int i = 0; i < 2500; ++i) several.points.push_back({(i * 53) % w, (i * 29 + i / w) % h});
  patterns.push_back(several);
  Pattern many{"more than a batch lists", {}, {}};
  for (int i = 0; i < 6000; ++i) many.points.push_back({(i * 37) % w, (i * 11 + i / w) % h});
  patterns.push_back(many);
  patterns.push_back({"two colours in turn, the last one shows",
                      {{7, 7}, {7, 7}, {8, 7}, {9, 7}, {9, 7}, {7, 7}},
                      {0xFFFFFF, kRed, kRed, kRed, 0xFFFFFF, 0xFFFFFF}});
  return patterns;
}

class PixelCase : public ConformanceTest {
 protected:
  // Every pixel of the client area that differs from what is expected, the first few named.
  std::string Differences(ui::Handle form, const Pixels& expected, ui::Rgb background) {
    const ui::Size client = P().GetClientSize(form);
    const std::vector<ui::Rgb> screen = D().Capture(form);
    if (screen.size() != static_cast<std::size_t>(client.width) * client.height)
      return "the capture has " + std::to_string(screen.size()) + " pixels";
    std::string out;
    int wrong = 0;
    for (int y = 0; y < client.height; ++y)
      for (int x = 0; x < client.width; ++x) {
        auto it = expected.find({x, y});
        const ui::Rgb want = it == expected.end() ? background : it->second;
        const ui::Rgb got = screen[static_cast<std::size_t>(y) * client.width + x];
        if (got == want) continue;
        if (++wrong <= 5)
          out += " (" + std::to_string(x) + "," + std::to_string(y) + ") " + std::to_string(got) +
                 " not " + std::to_string(want) + ";";
      }
    return wrong ? std::to_string(wrong) + " pixels differ:" + out : "";
  }
};

TEST_F(PixelCase, ABatchDrawsExactlyThePixelsSetInItInTheirOrder) {
  Probe probe;
  const ui::Handle form = ShowBareForm(kBounds, kFormColor, probe);
  const ui::Size client = ui::ClientSizeOf(kBounds);
  ASSERT_TRUE(D().WaitFor([&] { return P().GetClientSize(form) == client; }, kWaitMs));
  TCanvas canvas(P(), form);
  for (const Pattern& pattern : Patterns(client)) {
    SCOPED_TRACE(pattern.name);
    Pixels expected;
    InEvent([&] {
      for (std::size_t i = 0; i < pattern.points.size(); ++i) {
        const auto [x, y] = pattern.points[i];
        const ui::Rgb color = pattern.colors.empty() ? 0xFFFFFF : pattern.colors[i];
        canvas.SetPixel(x, y, color);
        if (x >= 0 && y >= 0 && x < client.width && y < client.height) expected[{x, y}] = color;
      }
    });
    D().RunEvents(50);
    EXPECT_EQ(Differences(form, expected, kFormColor), "");
    // The next pattern starts from the form's colour.
    InEvent([&] {
      for (const auto& [point, color] : expected) canvas.SetPixel(point.first, point.second, kFormColor);
    });
  }
}

// The changes a handler makes after setting pixels, each on the test form.
struct Change {
  const char* name;
  std::function<void(TTestForm&)> make;
  Shown::What shows;
};

TEST_F(PixelCase, PixelsSetInAnEventAreOnTheScreenBeforeALaterChange) {
  const Change kChanges[] = {
      {"a control hidden", [](TTestForm& f) { f.Edit1->Hide(); }, Shown::Hide},
      {"a control shown", [](TTestForm& f) { f.Edit2->Show(); }, Shown::Show},
      {"a text set", [](TTestForm& f) { f.Edit1->Text = "text"; }, Shown::Text},
      {"a control disabled", [](TTestForm& f) { f.Button2->Enabled = false; }, Shown::Disable},
      {"a box opened", [](TTestForm& f) { MessageBox(f.Handle(), "box", "box", kBoxOk); }, Shown::Box},
      {"a new size", [](TTestForm& f) { f.WindowState = wsMaximized; }, Shown::State},
  };
  TTestForm* form = ShowTestForm();
  form->Edit2->Hide();
  D().RunEvents(50);
  // FLTK and Win32 put nothing between the program and the screen that a
  // driver could log; there the order is PlatformBase's alone, held with
  // every trigger in tests/unit/SeamRulesTest.cpp.
  if (!D().TakeScreenLog()) GTEST_SKIP() << "this driver cannot see the order of what reaches the screen";
  TCanvas& canvas = *form->Canvas;
  for (const Change& change : kChanges) {
    SCOPED_TRACE(change.name);
    D().WhileNextBoxIsOpen([] {});
    D().TakeScreenLog();
    InEvent([&] {
      canvas.SetPixel(160, 110, clWhite);
      change.make(*form);
    });
    const std::vector<Shown> log = *D().TakeScreenLog();
    std::size_t pixels = log.size(), changed = log.size();
    for (std::size_t i = 0; i < log.size(); ++i) {
      if (log[i].what == Shown::Pixels && log[i].window == form->Handle() && pixels == log.size()) pixels = i;
      if (log[i].what == change.shows && changed == log.size()) changed = i;
    }
    ASSERT_LT(changed, log.size()) << "the change reached the screen";
    EXPECT_LT(pixels, changed) << "the pixel was on the screen before the change";
  }
}

TEST_F(PixelCase, APixelSetWhereAControlShowsBeforeItHidesStaysOffTheScreen) {
  TTestForm* form = ShowTestForm();
  TCanvas& canvas = *form->Canvas;
  const int x = form->Edit1->Left + 5, y = form->Edit1->Top + 5;
  InEvent([&] {
    canvas.SetPixel(x, y, clWhite);  // the entry covers it: nothing shows
    form->Edit1->Hide();
  });
  D().RunEvents(200);
  const ui::Size client = P().GetClientSize(form->Handle());
  const std::vector<ui::Rgb> screen = D().Capture(form->Handle());
  ASSERT_EQ(screen.size(), static_cast<std::size_t>(client.width) * client.height);
  EXPECT_EQ(screen[static_cast<std::size_t>(y) * client.width + x], clBlack)
      << "drawn after the entry was hidden";
}

TEST_F(PixelCase, ANewSizeRepaintsAllOfTheClientAreaInTheFormsColour) {
  Probe probe;
  const ui::Handle form = ShowBareForm(kBounds, kFormColor, probe);
  ASSERT_TRUE(D().WaitFor([&] { return P().GetClientSize(form) == ui::ClientSizeOf(kBounds); }, kWaitMs));
  TCanvas canvas(P(), form);
  for (const ui::ShowState state : {ui::ShowState::Maximized, ui::ShowState::Normal}) {
    SCOPED_TRACE(state == ui::ShowState::Maximized ? "maximized" : "normal again");
    InEvent([&] {
      const ui::Size client = P().GetClientSize(form);
      for (int y = 0; y < client.height; ++y)
        for (int x = 0; x < client.width; ++x) canvas.SetPixel(x, y, clWhite);
    });
    const ui::Size before = P().GetClientSize(form);
    P().SetShowState(form, state);
    ASSERT_TRUE(D().WaitFor([&] { return !(P().GetClientSize(form) == before); }, kWaitMs));
    D().RunEvents(300);
    EXPECT_EQ(Differences(form, {}, kFormColor), "");
  }
}

bool Inside(const ui::Rect& r, int x, int y) {
  return x >= r.left && y >= r.top && x < r.left + r.width && y < r.top + r.height;
}

// Dense batches (more pixels than a batch lists) on both sides of the
// repaint, the later one through the same rows.
TEST_F(PixelCase, WhereAControlWasStaysInTheFormsColourAtTheNextDenseBatch) {
  TTestForm* form = ShowTestForm();
  TCanvas& canvas = *form->Canvas;
  const ui::Size client = P().GetClientSize(form->Handle());
  const ui::Rect entry = {form->Edit1->Left, form->Edit1->Top, form->Edit1->Width, form->Edit1->Height};
  InEvent([&] {
    // All of the client area, the entry's place too, where nothing shows of it.
    for (int y = 0; y < client.height; ++y)
      for (int x = 0; x < client.width; ++x) canvas.SetPixel(x, y, clWhite);
    form->Edit1->Hide();
  });
  D().RunEvents(200);
  InEvent([&] {
    for (int y = 0; y < client.height; ++y)
      for (int x = 0; x < client.width; ++x)
        if (!Inside(entry, x, y)) canvas.SetPixel(x, y, clWhite);
  });
  D().RunEvents(200);
  const std::vector<ui::Rgb> screen = D().Capture(form->Handle());
  ASSERT_EQ(screen.size(), static_cast<std::size_t>(client.width) * client.height);
  int white = 0;
  for (int y = entry.top; y < entry.top + entry.height; ++y)
    for (int x = entry.left; x < entry.left + entry.width; ++x)
      white += screen[static_cast<std::size_t>(y) * client.width + x] != clBlack;
  EXPECT_EQ(white, 0) << "pixels where the entry was are not the form's colour";
}

// Two windows over the form make an L: the part the system repaints is no
// rectangle. What the batch set under them never showed; after they go, the
// next batch (on the right alone, through every row) leaves the L in the
// form's colour and the white around it as it was, in the L's box too.
TEST_F(PixelCase, WhatAnotherWindowCoveredStaysInTheFormsColourAtTheNextDenseBatch) {
  Probe probe;
  const ui::Handle form = ShowBareForm(kBounds, kFormColor, probe);
  const ui::Size client = ui::ClientSizeOf(kBounds);
  ASSERT_TRUE(D().WaitFor([&] { return P().GetClientSize(form) == client; }, kWaitMs));
  const std::vector<ui::Rect> covers = {{20, 20, 60, 30}, {20, 50, 30, 40}};
  if (!D().Cover(form, covers)) GTEST_SKIP() << "this driver cannot cover a form where the system repaints";
  auto covered = [&](int x, int y) { return Inside(covers[0], x, y) || Inside(covers[1], x, y); };
  TCanvas canvas(P(), form);
  InEvent([&] {
    for (int y = 0; y < client.height; ++y)
      for (int x = 0; x < client.width; ++x) canvas.SetPixel(x, y, clWhite);
  });
  D().RunEvents(100);
  const std::vector<ui::Rgb> under = D().Capture(form);
  ASSERT_EQ(under.size(), static_cast<std::size_t>(client.width) * client.height);
  ASSERT_NE(under[static_cast<std::size_t>(30) * client.width + 30], clWhite) << "the cover hides the form";
  D().Uncover();
  const int right = 100;  // clear of the L
  ASSERT_GT(static_cast<std::size_t>(client.height) * (client.width - right), ui::PixelBatch::kListLimit)
      << "the second batch is a dense one";
  InEvent([&] {
    for (int y = 0; y < client.height; ++y)
      for (int x = right; x < client.width; ++x) canvas.SetPixel(x, y, clWhite);
  });
  D().RunEvents(100);
  Pixels expected;
  for (int y = 0; y < client.height; ++y)
    for (int x = 0; x < client.width; ++x)
      if (!covered(x, y)) expected[{x, y}] = clWhite;
  EXPECT_EQ(Differences(form, expected, kFormColor), "");
}

// A few pixels, of the batch's colour and of the form's, between two dense
// batches through the same rows: the second keeps them as they are.
TEST_F(PixelCase, AFewPixelsBetweenTwoDenseBatchesStayAsTheyAreAtTheSecond) {
  Probe probe;
  const ui::Handle form = ShowBareForm(kBounds, kFormColor, probe);
  const ui::Size client = ui::ClientSizeOf(kBounds);
  ASSERT_TRUE(D().WaitFor([&] { return P().GetClientSize(form) == client; }, kWaitMs));
  TCanvas canvas(P(), form);
  const int right = 90;
  ASSERT_GT(static_cast<std::size_t>(client.height) * (client.width - right - 10), ui::PixelBatch::kListLimit)
      << "the outer batches are dense ones";
  auto dense = [&](int from) {
    InEvent([&] {
      for (int y = 0; y < client.height; ++y)
        for (int x = from; x < client.width; ++x) canvas.SetPixel(x, y, clWhite);
    });
    D().RunEvents(100);
  };
  dense(right);
  InEvent([&] {
    canvas.SetPixel(10, 10, clWhite);
    canvas.SetPixel(30, 60, clWhite);
    canvas.SetPixel(right + 5, 10, kFormColor);
  });
  D().RunEvents(100);
  dense(right + 10);
  Pixels expected = {{{10, 10}, clWhite}, {{30, 60}, clWhite}};
  for (int y = 0; y < client.height; ++y)
    for (int x = right; x < client.width; ++x) expected[{x, y}] = clWhite;
  expected.erase({right + 5, 10});
  EXPECT_EQ(Differences(form, expected, kFormColor), "");
}

// A pixel read back is the colour the screen shows there, at any depth of
// the display (fltk/run.sh runs it on an 8-bit one with a colour map too):
// white and black, which every display shows as they are.
TEST_F(PixelCase, APixelReadBackIsTheColourTheScreenShowsThere) {
  Probe probe;
  const ui::Handle form = ShowBareForm(kBounds, 0x000000, probe);
  InEvent([&] { P().SetPixel(form, 5, 5, 0xFFFFFF); });
  EXPECT_EQ(P().GetPixel(form, 5, 5), 0xFFFFFFu) << "a white pixel set";
  EXPECT_EQ(P().GetPixel(form, 6, 6), 0x000000u) << "the form's black";
}

}  // namespace
}  // namespace conformance
