// The main form scaled to the screen's density as it is made: the rounding
// of a stored number, then the window, its client area, font and every
// control at 120, 144 and 192 pixels per inch against numbers worked out by
// hand, and the dots, which stay single pixels.
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "Scaling.h"

namespace {

TEST(ScaleToScreenTest, RoundsToTheNearestPixelAndAHalfAwayFromZero) {
  const struct {
    int value, perInch, expected;
  } kCases[] = {
      {73, 120, 91},    // 91.25
      {73, 144, 110},   // 109.5: a half goes up
      {73, 192, 146},
      {21, 144, 32},    // 31.5
      {25, 144, 38},    // 37.5
      {145, 120, 181},  // 181.25
      {1, 120, 1},      // 1.25
      {1, 144, 2},      // 1.5
      {-11, 120, -14},  // -13.75
      {-11, 144, -17},  // -16.5: a half goes away from zero, as for 11
      {-11, 192, -22},
      {-1, 144, -2},
      {0, 192, 0},
      {73, 72, 55},     // 54.75: a screen less dense than the stored one
      {73, 96, 73},
      {73, 0, 73},      // no density: nothing is scaled
      {73, -144, 73},
      {2000000000, 192, 2147483647},  // held within int
      {-2000000000, 192, -2147483647 - 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.value) + " at " + std::to_string(c.perInch));
    EXPECT_EQ(ScaleToScreen(c.value, c.perInch), c.expected);
  }
}

struct Scaled {
  int perInch;
  ui::Rect outer;
  ui::Size client;
  int fontHeight;
  ui::Rect controls[5];  // Button1, Edit1, Edit2, BitBtn1, Edit3
};
void PrintTo(const Scaled& s, std::ostream* out) { *out << s.perInch << " pixels per inch"; }

// Stored: the window 192, 114, 169 x 143 with a client area of 161 x 116
// inside the 4-pixel border and 19-pixel caption, the font -11, and the
// controls below.
const Scaled kScaled[] = {
    {96, {192, 114, 169, 143}, {161, 116}, -11,
     {{80, 80, 73, 25}, {8, 8, 145, 21}, {8, 32, 145, 21}, {8, 80, 73, 25}, {8, 56, 145, 21}}},
    {120, {240, 143, 201 + 8, 145 + 27}, {201, 145}, -14,
     {{100, 100, 91, 31}, {10, 10, 181, 26}, {10, 40, 181, 26}, {10, 100, 91, 31}, {10, 70, 181, 26}}},
    {144, {288, 171, 242 + 8, 174 + 27}, {242, 174}, -17,
     {{120, 120, 110, 38}, {12, 12, 218, 32}, {12, 48, 218, 32}, {12, 120, 110, 38}, {12, 84, 218, 32}}},
    {192, {384, 228, 322 + 8, 232 + 27}, {322, 232}, -22,
     {{160, 160, 146, 50}, {16, 16, 290, 42}, {16, 64, 290, 42}, {16, 160, 146, 50}, {16, 112, 290, 42}}},
    // A system that reports no density leaves the stored layout as it is.
    {0, {192, 114, 169, 143}, {161, 116}, -11,
     {{80, 80, 73, 25}, {8, 8, 145, 21}, {8, 32, 145, 21}, {8, 80, 73, 25}, {8, 56, 145, 21}}},
};

class ScaledFormTest : public AppFixture, public ::testing::WithParamInterface<Scaled> {
 protected:
  ScaledFormTest() { pixelsPerInch = GetParam().perInch; }
};

TEST_P(ScaledFormTest, WindowClientAreaFontAndControlsScaleWithTheScreen) {
  const Scaled& s = GetParam();
  const auto& form = FormInfo();
  EXPECT_EQ(form.bounds, s.outer);
  EXPECT_EQ(form.client, s.client);
  EXPECT_EQ(form.font.height, s.fontHeight);
  EXPECT_EQ(Form1->PixelsPerInch, s.perInch > 0 ? s.perInch : 96);
  EXPECT_EQ((ui::Rect{Form1->Left, Form1->Top, Form1->Width, Form1->Height}), s.outer);
  EXPECT_EQ((ui::Size{Form1->ClientWidth, Form1->ClientHeight}), s.client);
  EXPECT_EQ(static_cast<TFont>(Form1->Font).Height, s.fontHeight);
  const std::vector<TControl*> controls = Controls();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    SCOPED_TRACE(controls[i]->Name);
    EXPECT_EQ(Info(controls[i]).bounds, s.controls[i]);
    EXPECT_EQ((ui::Rect{controls[i]->Left, controls[i]->Top, controls[i]->Width, controls[i]->Height}),
              s.controls[i]);
  }
}

TEST_P(ScaledFormTest, DotsStaySinglePixelsOverTheWholeClientArea) {
  Start("100", "500", "1000");
  hp->ClearPixelWrites();
  hp->Advance(100);
  const auto& writes = hp->PixelWrites();
  ASSERT_EQ(writes.size(), 500u);
  for (const auto& w : writes) {
    ASSERT_LT(w.x, Form1->ClientWidth);
    ASSERT_LT(w.y, Form1->ClientHeight);
  }
  // The maximized client area is the work area at any density, and one dot
  // is one pixel of it.
  EXPECT_EQ(FormInfo().client, (ui::Size{ui::HeadlessPlatform::kWorkArea.width,
                                         ui::HeadlessPlatform::kWorkArea.height -
                                             ui::kFrameCaption}));
  EXPECT_LE(hp->CountPixels(Form1->Handle(), clWhite), 500u);
  EXPECT_GT(hp->CountPixels(Form1->Handle(), clWhite), 450u);
}

// Between the densities of the table too, where the rounding of each place
// and size falls differently: every control lies inside the client area the
// system gave.
class AnyDensityTest : public AppFixture {};

TEST_F(AnyDensityTest, ControlsStayInsideTheClientArea) {
  for (const int perInch : {72, 100, 110, 130, 150, 175, 200, 250, 300}) {
    SCOPED_TRACE(perInch);
    TearDown();
    pixelsPerInch = perInch;
    SetUp();
    const ui::Size client = FormInfo().client;
    for (TControl* c : Controls()) {
      const ui::Rect& r = Info(c).bounds;
      SCOPED_TRACE(c->Name);
      EXPECT_GE(r.left, 0);
      EXPECT_GE(r.top, 0);
      EXPECT_LE(r.left + r.width, client.width);
      EXPECT_LE(r.top + r.height, client.height);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PixelsPerInch, ScaledFormTest, ::testing::ValuesIn(kScaled),
                         [](const ::testing::TestParamInfo<Scaled>& info) {
                           return "At" + std::to_string(info.param.perInch);
                         });

}  // namespace
