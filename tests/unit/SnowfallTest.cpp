// The snowfall tick: which pixels one tick paints, when it re-seeds, and how
// it passes over a bad dot count.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "AppFixture.h"

namespace {

using PixelWrite = ui::HeadlessPlatform::PixelWrite;

// The dots of a few seeds on the maximized client area of 1024 by 719, as
// the platform's generator gives them (x drawn before y, one dot after the
// other): known values, worked out once by hand from its definition.
struct KnownDots {
  std::uint32_t seed;
  std::vector<std::pair<int, int>> dots;
};
const KnownDots kSeed90ABCDEF = {0x90ABCDEFu, {{324, 124}, {657, 434}, {165, 212}, {939, 127},
                                               {501, 410}, {161, 120}, {750, 41}}};
const KnownDots kSeed4242 = {4242, {{116, 348}, {657, 421}, {715, 289}}};
const KnownDots kSeed1001 = {1001, {{421, 380}, {752, 440}, {414, 255}, {272, 586}}};  // the first 4

std::vector<PixelWrite> White(const KnownDots& known) {
  std::vector<PixelWrite> writes;
  for (const auto& [x, y] : known.dots) writes.push_back({x, y, 0xFFFFFF});
  return writes;
}

class SnowfallTest : public AppFixture {
 protected:
  // A show whose snowfall ticks every second and never beeps.
  void StartShow(const std::string& count) {
    Start("1000", count, "0");
    ASSERT_TRUE(hp->MessageBoxes().empty());
    hp->ClearPixelWrites();
  }
  void Tick() { hp->Advance(1000); }
  std::size_t WhiteCount() { return hp->CountPixels(Form1->Handle(), clWhite); }
};

TEST_F(SnowfallTest, OneTickPaintsExactlyTheDotsOfTheClockSeed) {
  hp->SetPreciseCounter(0x1234567890ABCDEFull);  // only the low 32 bits count
  StartShow("7");
  Tick();
  ASSERT_EQ((ui::Size{Form1->ClientWidth, Form1->ClientHeight}), (ui::Size{1024, 719}));
  const auto expected = White(kSeed90ABCDEF);
  EXPECT_EQ(hp->PixelWrites(), expected);
  std::set<std::pair<int, int>> distinct;
  for (const PixelWrite& d : expected) {
    distinct.insert({d.x, d.y});
    EXPECT_EQ(hp->GetPixel(Form1->Handle(), d.x, d.y), clWhite);
  }
  EXPECT_EQ(WhiteCount(), distinct.size());
}

TEST_F(SnowfallTest, WithoutAPreciseCounterTheMillisecondClockSeeds) {
  hp->SetPreciseCounter(std::nullopt);
  hp->SetMillisecondsSinceBoot(4242);
  StartShow("3");
  Tick();
  EXPECT_EQ(hp->PixelWrites(), White(kSeed4242));
}

TEST_F(SnowfallTest, SameClockSamePatternOtherClockOtherPattern) {
  hp->SetPreciseCounter(1000);
  StartShow("50");
  Tick();
  const auto first = hp->PixelWrites();
  hp->ClearPixelWrites();
  Tick();
  EXPECT_EQ(hp->PixelWrites(), first);
  hp->ClearPixelWrites();
  hp->SetPreciseCounter(1001);
  Tick();
  EXPECT_NE(hp->PixelWrites(), first);
  ASSERT_EQ(hp->PixelWrites().size(), 50u);
  const std::vector<PixelWrite> firstFour(hp->PixelWrites().begin(), hp->PixelWrites().begin() + 4);
  EXPECT_EQ(firstFour, White(kSeed1001));
}

TEST_F(SnowfallTest, ZeroOrNegativeCountDrawsNothingButStillReseeds) {
  for (const char* count : {"0", "-5", "$FFFFFFFF"}) {
    SCOPED_TRACE(count);
    TearDown();
    SetUp();
    hp->SetPreciseCounter(777);
    StartShow(count);
    RandSeed = 1;
    Tick();
    EXPECT_TRUE(hp->PixelWrites().empty());
    EXPECT_EQ(WhiteCount(), 0u);
    EXPECT_EQ(RandSeed, 777u) << "the tick did not re-seed";
    EXPECT_TRUE(hp->MessageBoxes().empty());
  }
}

TEST_F(SnowfallTest, BadCountIsPassedOverSilentlyUntilItBecomesValid) {
  // After a start that failed on the beep period the entries can still be edited.
  hp->SetPreciseCounter(31337);
  Start("1000", "", "bad");
  ASSERT_EQ(hp->MessageBoxes().size(), 1u);
  for (const char* count : {"", "abc", "5 ", "ten"}) {
    SCOPED_TRACE(count);
    Type(Form1->Edit2, count);
    RandSeed = 1;
    Tick();
    EXPECT_EQ(WhiteCount(), 0u);
    EXPECT_EQ(RandSeed, 1u) << "a failed conversion must end the tick before the re-seed";
  }
  EXPECT_EQ(hp->MessageBoxes().size(), 1u) << "the snowfall tick reported a failure";

  // The count is read afresh on every tick.
  hp->ClearPixelWrites();
  Type(Form1->Edit2, "4");
  Tick();
  EXPECT_EQ(hp->PixelWrites().size(), 4u);
  hp->ClearPixelWrites();
  Type(Form1->Edit2, "9");
  Tick();
  EXPECT_EQ(hp->PixelWrites().size(), 9u);
}

TEST_F(SnowfallTest, DotsOnAControlStillShowingAreNotPaintedOverIt) {
  hp->SetPreciseCounter(5);
  Start("1000", "20000", "bad");  // fails: the small window keeps its controls
  Tick();
  const auto& edit = Info(Form1->Edit1);
  for (int y = edit.bounds.top; y < edit.bounds.top + edit.bounds.height; ++y)
    for (int x = edit.bounds.left; x < edit.bounds.left + edit.bounds.width; ++x)
      ASSERT_NE(hp->GetPixel(Form1->Handle(), x, y), clWhite) << x << "," << y;
  EXPECT_GT(WhiteCount(), 0u);
}

TEST_F(SnowfallTest, EmptyClientAreaPutsEveryDotAtZero) {
  // A held-back batch has no room for a pixel outside the client area: see
  // every dot asked for on a form that draws each one as it is set.
  TearDown();
  holdPixelsBack = false;
  SetUp();
  hp->SetPreciseCounter(99);
  StartShow("6");
  Form1->WindowState = wsMinimized;  // a minimized window has no client area
  ASSERT_EQ(Form1->ClientWidth, 0);
  Tick();
  ASSERT_EQ(hp->PixelWrites().size(), 6u);
  for (const PixelWrite& d : hp->PixelWrites()) EXPECT_EQ(std::make_pair(d.x, d.y), std::make_pair(0, 0));
}

TEST_F(SnowfallTest, ARepaintClearsTheDotsAndNewOnesFallOnBlack) {
  hp->SetPreciseCounter(123);
  StartShow("300");
  Tick();
  Tick();
  EXPECT_GT(WhiteCount(), 250u);
  hp->Repaint(Form1->Handle());
  EXPECT_EQ(WhiteCount(), 0u);
  Form1->WindowState = wsNormal;  // restoring keeps the controls hidden and shrinks the area
  for (TControl* c : Controls()) EXPECT_FALSE(Info(c).visible);
  hp->ClearPixelWrites();
  Tick();
  for (const PixelWrite& d : hp->PixelWrites()) {
    EXPECT_LT(d.x, 161);
    EXPECT_LT(d.y, 116);
  }
  EXPECT_GT(WhiteCount(), 0u);
}

}  // namespace
