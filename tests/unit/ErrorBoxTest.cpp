// The application error box: its text rule, and an exception from any handler
// ending there while the program goes on.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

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

// Where the system cannot wait inside a handler, the box is still open when
// the handler returns: the form stays disabled until the box closes, and is
// enabled and active again after.
TEST_F(ErrorBoxTest, ABoxThatOutlivesItsHandlerKeepsTheFormWaitingUntilItCloses) {
  hp->SetBoxesWait(true);
  int shown = -1;
  Form1->Button1->OnClick = [&](TObject*) {
    shown = MessageBox(0, "later", "caption", kBoxOkCancel);
  };
  Press(Form1->Button1);
  EXPECT_EQ(shown, 0) << "the button that closes it is not known yet";
  ASSERT_EQ(hp->OpenBoxes(), 1u);
  EXPECT_FALSE(FormInfo().enabled);
  EXPECT_FALSE(Form1->Enabled);
  hp->SwitchAway();  // the box took the activation

  ASSERT_TRUE(hp->CloseBox(ui::BoxResult::Cancel));
  EXPECT_TRUE(FormInfo().enabled);
  EXPECT_TRUE(Form1->Enabled);
  EXPECT_EQ(hp->ActiveForm(), Form1->Handle()) << "active when the box opened, active again";
  EXPECT_FALSE(hp->CloseBox(ui::BoxResult::Ok)) << "no box is left open";

  // Opened while another program is active: the form is not activated after.
  hp->SwitchAway();
  Form1->Timer2->OnTimer = [](TObject*) { throw Exception("tick"); };
  Form1->Timer2->Enabled = true;
  hp->Advance(500);
  ASSERT_EQ(hp->OpenBoxes(), 1u);
  EXPECT_FALSE(Form1->Enabled);
  hp->CloseBox(ui::BoxResult::Ok);
  EXPECT_EQ(hp->ActiveForm(), 0u);
  EXPECT_TRUE(Form1->Enabled);
}

// The box cannot be shown (the system has no window left for it): the form
// it disabled is enabled and active again, and the next box opens as usual.
TEST_F(ErrorBoxTest, ABoxThatCannotOpenLeavesTheFormEnabledAndActive) {
  for (const bool wait : {false, true}) {
    SCOPED_TRACE(wait ? "boxes wait" : "boxes close at once");
    TearDown();
    SetUp();
    hp->SetBoxesWait(wait);
    bool fail = true;
    hp->onMessageBox = [&](const ui::HeadlessPlatform::MessageBoxCall&) -> ui::BoxResult {
      if (fail) throw std::runtime_error("no window for the box");
      return ui::BoxResult::Ok;
    };
    hp->SetBoxesWait(false);  // the failure comes as the box is made
    Form1->Button1->OnClick = [](TObject*) { throw Exception("failed"); };
    Press(Form1->Button1);
    ASSERT_EQ(hp->MessageBoxes().size(), 1u) << "the box was tried";
    EXPECT_TRUE(Form1->Enabled);
    EXPECT_TRUE(FormInfo().enabled);
    EXPECT_EQ(hp->ActiveForm(), Form1->Handle());

    fail = false;
    hp->SetBoxesWait(wait);
    Press(Form1->Button1);
    ASSERT_EQ(hp->MessageBoxes().size(), 2u);
    EXPECT_EQ(hp->MessageBoxes()[1].disabledWhileOpen, std::vector<ui::Handle>{Form1->Handle()});
    if (wait) hp->CloseBox(ui::BoxResult::Ok);
    EXPECT_TRUE(FormInfo().enabled);
  }
}

}  // namespace
