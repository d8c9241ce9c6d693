// Timers on every backend: one a listener, a new start replaces the old one,
// a period below 10 ms ticks at 10 ms, a period of 0 never ticks, ticks go
// on while a box is open, and a timer that fell behind ticks once.
#include "Fixture.h"

namespace conformance {
namespace {

class TimerCase : public ConformanceTest {};

TEST_F(TimerCase, APeriodBelowTheFloorTicksAtTheFloor) {
  for (const std::uint32_t period : {1u, 5u, 9u}) {
    SCOPED_TRACE(period);
    // A 20 ms timer beside it, in the same loop, is the yardstick: ticks the
    // loop could not run are lost to both alike, so the floor timer must
    // tick about twice as often (a higher floor would bring the two together).
    Probe timer, yardstick;
    ASSERT_TRUE(P().StartTimer(&timer, period));
    ASSERT_TRUE(P().StartTimer(&yardstick, 20));
    D().RunEvents(400);
    P().StopTimer(&timer);
    P().StopTimer(&yardstick);
    EXPECT_LE(timer.ticks, 400 / 10 + 1) << "more ticks than 10 ms apart";
    ASSERT_GE(yardstick.ticks, 5) << "the 20 ms timer hardly ran";
    EXPECT_GE(timer.ticks * 2, yardstick.ticks * 3)
        << timer.ticks << " ticks against the 20 ms timer's " << yardstick.ticks
        << ": the floor is above 10 ms";
  }
}

TEST_F(TimerCase, ANewStartReplacesTheTimerAndCountsFromItself) {
  Probe timer;
  ASSERT_TRUE(P().StartTimer(&timer, 50));
  D().RunEvents(30);
  ASSERT_TRUE(P().StartTimer(&timer, 200));
  D().RunEvents(150);
  EXPECT_EQ(timer.ticks, 0) << "the 50 ms timer still ran, or the new one counted from the old";
  EXPECT_TRUE(D().WaitFor([&] { return timer.ticks >= 1; }, kWaitMs));
  D().RunEvents(100);
  P().StopTimer(&timer);
  EXPECT_LE(timer.ticks, 2) << "two timers for one listener";
}

TEST_F(TimerCase, APeriodOfZeroNeverTicks) {
  Probe timer;
  ASSERT_TRUE(P().StartTimer(&timer, 50));
  EXPECT_TRUE(P().StartTimer(&timer, 0));
  D().RunEvents(300);
  EXPECT_EQ(timer.ticks, 0);
  P().StopTimer(&timer);
}

TEST_F(TimerCase, TimersTickWhileABoxIsOpen) {
  const struct {
    const char* name;
    bool ownedByForm;
  } kBoxes[] = {{"the application's box", false}, {"a form's box", true}};
  for (const auto& box : kBoxes) {
    SCOPED_TRACE(box.name);
    Probe form, timer;
    const ui::Handle owner = ShowBareForm({40, 40, 169, 143}, 0, form);
    ASSERT_TRUE(P().StartTimer(&timer, 20));
    int whileOpen = -1;
    bool closed = false;
    D().WhileNextBoxIsOpen([&] {
      const int before = timer.ticks;
      D().RunEvents(300);
      whileOpen = timer.ticks - before;
    });
    P().OpenBox(box.ownedByForm ? owner : 0, "ticking", "box", {}, [&](ui::BoxResult) { closed = true; });
    EXPECT_TRUE(D().WaitFor([&] { return closed; }, kWaitMs));
    P().StopTimer(&timer);
    EXPECT_GE(whileOpen, 5) << "ticks of 20 ms in 300 ms with the box open";
    P().Destroy(owner);
    bareForms_.clear();
  }
}

TEST_F(TimerCase, ATimerThatFellBehindTicksOnceForThePeriodsItMissed) {
  // The first tick's handler holds the loop up for five and a half periods:
  // the timer comes due five times meanwhile and ticks once when the loop
  // runs again. Its next tick keeps its pace or starts a period from then;
  // either way it is at least half a period off, outside the 25 ms looked at.
  constexpr std::uint32_t kPeriod = 100;
  Probe timer;
  timer.onTick = [&] {
    if (timer.ticks == 1) D().Stall(550);
  };
  ASSERT_TRUE(P().StartTimer(&timer, kPeriod));
  ASSERT_TRUE(D().WaitFor([&] { return timer.ticks >= 1; }, kWaitMs));
  D().RunEvents(25);
  const int afterStall = timer.ticks - 1;
  D().RunEvents(300);
  const int later = timer.ticks - 1 - afterStall;
  P().StopTimer(&timer);
  EXPECT_EQ(afterStall, 1) << "ticks within 25 ms of a stall of five and a half periods";
  EXPECT_GE(later, 2) << "ticks in the 300 ms after: the timer stopped after its late tick";
  EXPECT_LE(later, 4) << "ticks in the 300 ms after: the ticks missed came later";
}

}  // namespace
}  // namespace conformance
