// The start command: its steps in order, its failures and a second run.
#include <gtest/gtest.h>

#include "AppFixture.h"

namespace {

using Change = ui::HeadlessPlatform::Change;

// Drives the form through its entries and its start button, then checks the trace the headless
// platform keeps of timer, window and message box calls. SetUp empties that trace once the base
// fixture is up, so an expected list holds only what the start caused. Failure tests first check
// the reported box, then that the controls still show and the window is not maximized.
class StartCommandTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    hp->ClearChanges();
  }
  Change Hide(TControl* c) { return {Change::Hide, c->Handle()}; }
  // Timer changes carry the timer and leave the window handle at 0, the reverse of Hide.
  Change Arm(TTimer* t, std::uint32_t ms) { return {Change::TimerStart, 0, t, ms}; }
  Change Stop(TTimer* t) { return {Change::TimerStop, 0, t}; }
  void ExpectSetupState() {
    for (TControl* c : Controls()) {
      SCOPED_TRACE(c->Name);
      EXPECT_TRUE(c->Visible);
      EXPECT_TRUE(Info(c).visible);
    }
    EXPECT_EQ(FormInfo().state, ui::ShowState::Normal);
  }
  void ExpectErrorBox(const std::string& text) {
    // A failed ASSERT leaves only this helper, not the calling test; here it keeps the index below
    // within range.
    ASSERT_EQ(hp->MessageBoxes().size(), 1u);
    const auto& box = hp->MessageBoxes()[0];
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.caption, "Velmora 1.0");
    EXPECT_EQ(box.style, (ui::BoxStyle{ui::BoxButtons::Ok, ui::BoxIcon::Error})) << "a stop sign and one OK button";
    EXPECT_EQ(box.owner, 0u) << "the error box belongs to the application";
    EXPECT_EQ(box.disabledWhileOpen, std::vector<ui::Handle>{Form1->Handle()});
    EXPECT_TRUE(FormInfo().enabled) << "the window is enabled again after the box";
  }
};

TEST_F(StartCommandTest, SuccessDoesEveryStepInOrder) {
  // The empty dot count does not stop the start, since the start never converts that entry; the
  // snowfall tick does.
  Start("50", "", "1000");
  const Change maximize = {Change::State, Form1->Handle(), nullptr,
                           static_cast<std::uint32_t>(ui::ShowState::Maximized)};
  // Both timers are armed at their stored 100 and 500 ms before an entry is applied. Each new
  // period then shows as a stop followed by an arm. The maximize falls between two groups of
  // hides, so moving a hide across it breaks the comparison.
  const std::vector<Change> expected = {
      Arm(Form1->Timer1, 100),  Arm(Form1->Timer2, 500),     Stop(Form1->Timer1),
      Arm(Form1->Timer1, 50),   Stop(Form1->Timer2),         Arm(Form1->Timer2, 1000),
      Hide(Form1->Button1),     Hide(Form1->Edit1),          Hide(Form1->Edit2),
      maximize,                 Hide(Form1->BitBtn1),        Hide(Form1->Edit3)};
  EXPECT_EQ(hp->Changes(), expected);
  EXPECT_TRUE(hp->MessageBoxes().empty());
  EXPECT_EQ(Form1->WindowState, wsMaximized);
  EXPECT_TRUE(Form1->Timer1->Enabled);
  EXPECT_TRUE(Form1->Timer2->Enabled);
  EXPECT_EQ(Form1->Timer1->Interval, 50u);
  EXPECT_EQ(Form1->Timer2->Interval, 1000u);
  // The maximized client area is the work area below the caption, all black.
  EXPECT_EQ(Form1->ClientWidth, ui::HeadlessPlatform::kWorkArea.width);
  EXPECT_EQ(hp->CountPixels(Form1->Handle(), clBlack),
            static_cast<std::size_t>(Form1->ClientWidth * Form1->ClientHeight));
  // Hidden controls keep their texts.
  EXPECT_EQ(Form1->Edit1->Text(), "50");
  EXPECT_EQ(Form1->Edit3->Text(), "1000");
}

TEST_F(StartCommandTest, FailureOnTheSnowfallPeriodLeavesBothTimersAtTheirStoredPeriods) {
  Start("abc", "10", "1000");
  ExpectErrorBox("'abc' is not a valid integer value.");
  ExpectSetupState();
  // The conversion fails after both timers were armed, so they go on running at the stored
  // periods.
  EXPECT_EQ(hp->TimerPeriod(Form1->Timer1), 100u);
  EXPECT_EQ(hp->TimerPeriod(Form1->Timer2), 500u);
  EXPECT_EQ(Form1->Timer2->Interval, 500u);
}

TEST_F(StartCommandTest, FailureOnTheBeepPeriodKeepsTheNewSnowfallPeriod) {
  Start("50", "10", "100 ");
  ExpectErrorBox("'100 ' is not a valid integer value.");
  ExpectSetupState();
  // The periods are applied one by one with no rollback: 50 is already in force when the trailing
  // blank makes "100 " fail.
  EXPECT_EQ(hp->TimerPeriod(Form1->Timer1), 50u);
  EXPECT_EQ(hp->TimerPeriod(Form1->Timer2), 500u);
}

TEST_F(StartCommandTest, EmptyEntriesShowNothingBetweenTheApostrophes) {
  Press(Form1->Button1);
  ExpectErrorBox("'' is not a valid integer value.");
  ExpectSetupState();
}

// A NUL typed or pasted into an entry fails the start like any other
// character, the whole text quoted; the box shows it as U+FFFD, never as the
// end of its text.
TEST_F(StartCommandTest, ANulInAnEntryFailsTheStartAndShowsInTheBox) {
  using namespace std::string_literals;
  // The s suffix takes the length from the literal, so "12\0"s holds three characters; a plain C
  // string would end at the NUL. The bytes EF BF BD are U+FFFD in UTF-8.
  const struct {
    std::string entry, shown;
  } kCases[] = {
      {"12\0"s, "'12\xEF\xBF\xBD' is not a valid integer value."},
      {"1\0 2"s, "'1\xEF\xBF\xBD 2' is not a valid integer value."},
      {"\0"s, "'\xEF\xBF\xBD' is not a valid integer value."},
  };
  // All cases share one form and its boxes pile up, so the expected total grows by one per case
  // and the newest box is the last. ExpectErrorBox, which wants a single box, would fail from the
  // second case on.
  std::size_t boxes = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.shown);
    Start(c.entry, "10", "1000");
    ASSERT_EQ(hp->MessageBoxes().size(), ++boxes);
    EXPECT_EQ(hp->MessageBoxes().back().text, c.shown);
    EXPECT_EQ(Form1->Edit1->Text(), c.entry) << "the entry keeps what it holds";
    ExpectSetupState();
  }
}

TEST_F(StartCommandTest, TimersTickWhileTheErrorBoxIsOpen) {
  // Starting at -1 tells a callback that never ran from one that saw no ticks.
  int ticksWhileOpen = -1;
  hp->onMessageBox = [&](const ui::HeadlessPlatform::MessageBoxCall&) {
    hp->Advance(1000);
    ticksWhileOpen = hp->Ticks(Form1->Timer1) + hp->Ticks(Form1->Timer2);
    return ui::BoxResult::Ok;
  };
  Start("abc", "", "");
  // In 1000 ms the stored periods give 1000 / 100 = 10 ticks and 1000 / 500 = 2.
  EXPECT_EQ(ticksWhileOpen, 10 + 2);
}

TEST_F(StartCommandTest, SecondRunAfterAFailureRestartsOnlyChangedPeriods) {
  Start("50", "10", "oops");
  hp->Advance(30);
  hp->ClearChanges();
  Type(Form1->Edit3, "1000");
  Press(Form1->Button1);
  // Timer1 keeps its running period: its first tick is still due at 50 ms.
  const std::vector<Change> timerChanges = {Stop(Form1->Timer2), Arm(Form1->Timer2, 1000)};
  // The second run also hides controls and maximizes the window, so only timer changes are kept
  // for the comparison.
  std::vector<Change> seen;
  for (const Change& c : hp->Changes())
    if (c.what == Change::TimerStart || c.what == Change::TimerStop) seen.push_back(c);
  EXPECT_EQ(seen, timerChanges);
  EXPECT_EQ(hp->MessageBoxes().size(), 1u);
  EXPECT_EQ(Form1->WindowState, wsMaximized);
  hp->Advance(20);
  // 30 ms before the second run plus 20 after it make 50, the first tick. Had the run re-armed
  // Timer1, that tick would be due at 80.
  EXPECT_EQ(hp->Ticks(Form1->Timer1), 1);
}

TEST_F(StartCommandTest, NoTimerLeftFailsTheStartWithTheResourceMessage) {
  hp->SetTimerLimit(1);  // Timer1 gets the only one
  Start("50", "10", "1000");
  ExpectErrorBox("Not enough timers available.");
  ExpectSetupState();
  // Arming Timer2 fails before the entries are applied, so Timer1 still has 100 and not the 50
  // typed in.
  EXPECT_EQ(hp->TimerPeriod(Form1->Timer1), 100u);
}

TEST_F(StartCommandTest, PeriodZeroStartsTheShowWithThatTimerSilent) {
  Start("0", "10", "0");
  EXPECT_TRUE(hp->MessageBoxes().empty());
  EXPECT_EQ(Form1->WindowState, wsMaximized);
  EXPECT_TRUE(Form1->Timer1->Enabled);
  // Enabled stays true at period 0, but the platform holds no running timer, hence no period.
  EXPECT_FALSE(hp->TimerPeriod(Form1->Timer1).has_value());
  EXPECT_FALSE(hp->TimerPeriod(Form1->Timer2).has_value());
}

// Hidden, the start button takes no press of any kind the system delivers,
// even with entries that would make a second run visible: a new snowfall
// period and a bad beep period.
TEST_F(StartCommandTest, AfterTheStartTheButtonCannotBePressedAgain) {
  Start("50", "10", "1000");
  Type(Form1->Edit1, "70");
  Type(Form1->Edit3, "bad");
  // Drops the steps of the first start, which would otherwise fail the check for an empty trace.
  hp->ClearChanges();
  Press(Form1->Button1);
  hp->ClickNotice(Form1->Button1->Handle());
  hp->SetFocus(Form1->Button1->Handle());
  hp->PressKey(ui::HeadlessPlatform::Key::Enter);
  EXPECT_TRUE(hp->Changes().empty());
  EXPECT_EQ(hp->TimerPeriod(Form1->Timer1), 50u);
  EXPECT_TRUE(hp->MessageBoxes().empty());
}

TEST_F(StartCommandTest, MinusOneInTheSnowfallEntryIsTheLongestPeriod) {
  Start("-1", "10", "1000");
  EXPECT_TRUE(hp->MessageBoxes().empty());
  // As an unsigned 32-bit number -1 wraps to 4294967295 ms, nearly 50 days, so the 1000000 ms
  // below bring no tick.
  EXPECT_EQ(Form1->Timer1->Interval, 4294967295u);
  EXPECT_EQ(hp->TimerPeriod(Form1->Timer1), 4294967295u);
  hp->Advance(1000000);
  EXPECT_EQ(hp->Ticks(Form1->Timer1), 0);
}

}  // namespace
