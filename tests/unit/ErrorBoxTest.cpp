// The application error box: its text rule, and an exception from any handler
// ending there while the program goes on.
#include <gtest/gtest.h>

#include <new>

#include "AppFixture.h"

namespace {

TEST(ErrorBoxText, AddsAFullStopOnlyAfterACharacterAboveIt) {
  const struct {
    const char* message;
    const char* shown;
  } kCases[] = {
      {"abc", "abc."},
      {"ends.", "ends."},
      {"ends!", "ends!"},    // '!' comes before '.'
      {"ends-", "ends-"},    // so does '-'
      {"ends ", "ends "},
      {"ends/", "ends/."},   // '/' comes after '.'
      {"ends9", "ends9."},
      {"ошибка", "ошибка."},  // every character beyond ASCII comes after '.'
      {"", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(ErrorBoxText(c.message), c.shown);
  }
}

class ErrorBoxTest : public AppFixture {};

TEST_F(ErrorBoxTest, AnyExceptionFromAHandlerIsShownAndTheLoopGoesOn) {
  int runs = 0;
  Form1->Button1->OnClick = [&](TObject*) {
    ++runs;
    if (runs == 1) throw Exception("first");
    if (runs == 2) throw std::bad_alloc();
    throw 42;
  };
  Press(Form1->Button1);
  Press(Form1->Button1);
  Press(Form1->Button1);
  EXPECT_EQ(runs, 3);
  ASSERT_EQ(hp->MessageBoxes().size(), 3u);
  EXPECT_EQ(hp->MessageBoxes()[0].text, "first.");
  EXPECT_EQ(hp->MessageBoxes()[1].text, std::string(std::bad_alloc().what()) + ".");
  EXPECT_EQ(hp->MessageBoxes()[2].text, "Unknown exception.");
  for (const auto& box : hp->MessageBoxes()) {
    EXPECT_EQ(box.caption, "Velmora 1.0");
    EXPECT_EQ(box.style, (ui::BoxStyle{ui::BoxButtons::Ok, ui::BoxIcon::Error})) << "a stop sign and one OK button";
  }
}

TEST_F(ErrorBoxTest, ATimerHandlerThatThrowsReportsEveryTickAndKeepsTicking) {
  Form1->Timer2->OnTimer = [](TObject*) { throw EConvertError("tick"); };
  Form1->Timer2->Enabled = true;
  hp->Advance(1500);
  ASSERT_EQ(hp->MessageBoxes().size(), 3u);
  EXPECT_EQ(hp->MessageBoxes()[2].text, "tick.");
}

}  // namespace
