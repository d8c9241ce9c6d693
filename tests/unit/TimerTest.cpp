// TTimer's re-arming rules on the headless platform's virtual clock.
#include <gtest/gtest.h>

#include "AppFixture.h"

namespace {

// Runs one timer on the virtual clock and records the time of each tick, so tests can compare
// exact times. SetUp disables the timer before giving it a handler, so nothing is armed until a
// test enables it.
class TimerTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    timer = new TTimer(Application);  // owned by the application
    timer->Enabled = false;
    timer->OnTimer = [this](TObject* sender) {
      EXPECT_EQ(sender, timer);
      tickTimes.push_back(hp->Now());
    };
  }
  TTimer* timer = nullptr;
  std::vector<std::uint64_t> tickTimes;
};

TEST_F(TimerTest, TicksAtItsPeriodOnlyWhileEnabled) {
  timer->Interval = 100;
  hp->Advance(1000);
  EXPECT_TRUE(tickTimes.empty()) << "a disabled timer ticked";

  timer->Enabled = true;
  hp->Advance(350);
  // The period counts from the enabling at 1000, not from the earlier Interval change; the clock
  // stops at 1350, short of a fourth tick.
  EXPECT_EQ(tickTimes, (std::vector<std::uint64_t>{1100, 1200, 1300}));

  timer->Enabled = false;
  hp->Advance(1000);
  EXPECT_EQ(tickTimes.size(), 3u);
}

TEST_F(TimerTest, PeriodZeroSilencesAnEnabledTimer) {
  timer->Interval = 100;
  timer->Enabled = true;
  timer->Interval = 0;
  hp->Advance(10000);
  EXPECT_TRUE(tickTimes.empty());
  EXPECT_TRUE(timer->Enabled);
  EXPECT_FALSE(hp->TimerPeriod(timer).has_value());
}

TEST_F(TimerTest, NewPeriodStartsAfreshAndTheSamePeriodChangesNothing) {
  timer->Interval = 100;
  timer->Enabled = true;
  hp->Advance(60);
  timer->Interval = 100;  // the same value: the period keeps running
  timer->Enabled = true;
  hp->Advance(40);
  // 60 + 40 = 100: a restart at 60 would have moved this tick to 160.
  EXPECT_EQ(tickTimes, (std::vector<std::uint64_t>{100}));

  hp->Advance(60);  // t = 160
  timer->Interval = 200;  // a new period starts now
  hp->Advance(400);
  // Counted from 160, the ticks come at 360 and 560; the one due at 200 under the old period is
  // dropped.
  EXPECT_EQ(tickTimes, (std::vector<std::uint64_t>{100, 360, 560}));
}

TEST_F(TimerTest, NoHandlerNoSystemTimer) {
  TTimer* bare = new TTimer(Application);
  bare->Interval = 50;
  EXPECT_TRUE(bare->Enabled);
  // Enabled with a nonzero period is not enough: without OnTimer no system timer is taken.
  EXPECT_FALSE(hp->TimerPeriod(bare).has_value());
}

TEST_F(TimerTest, NoTimerLeftRaisesOutOfResourcesAndKeepsTheValue) {
  hp->SetTimerLimit(0);
  timer->Interval = 100;
  try {
    timer->Enabled = true;
    FAIL() << "no exception";
  } catch (const EOutOfResources& e) {
    EXPECT_EQ(e.Message(), "Not enough timers available");
  }
  // The exception does not undo the assignment, so Enabled reads true although nothing is running.
  EXPECT_TRUE(timer->Enabled);
  hp->Advance(1000);
  EXPECT_TRUE(tickTimes.empty());
}

TEST_F(TimerTest, DestroyingATimerStopsIt) {
  timer->Interval = 100;
  timer->Enabled = true;
  delete timer;
  timer = nullptr;
  hp->Advance(1000);
  EXPECT_TRUE(tickTimes.empty());
}

}  // namespace
