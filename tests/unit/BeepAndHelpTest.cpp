// The beep tick and the help message.
#include <gtest/gtest.h>

#include "AppFixture.h"

namespace {

class BeepTest : public AppFixture {
 protected:
  std::vector<std::uint64_t> BeepTimes() {
    std::vector<std::uint64_t> times;
    for (const auto& b : hp->Sounds()) {
      EXPECT_EQ(b.sound, ui::Sound::Alert) << "the beep is the default alert";
      times.push_back(b.time);
    }
    return times;
  }
};

TEST_F(BeepTest, OneDefaultAlertPerPeriod) {
  Start("0", "0", "1000");
  hp->Advance(3500);
  EXPECT_EQ(BeepTimes(), (std::vector<std::uint64_t>{1000, 2000, 3000}));
}

TEST_F(BeepTest, PeriodZeroNeverBeeps) {
  Start("100", "1", "0");
  hp->Advance(60000);
  EXPECT_TRUE(hp->Sounds().empty());
}

TEST_F(BeepTest, AfterAStartThatFailedTheStoredPeriodBeeps) {
  Start("abc", "1", "1000");
  hp->Advance(2100);
  EXPECT_EQ(BeepTimes(), (std::vector<std::uint64_t>{500, 1000, 1500, 2000}));
}

class HelpTest : public AppFixture {};

TEST_F(HelpTest, ShowsTheFixedMessageOwnedByTheFormEveryTime) {
  const std::string text =
      "        Сейчас Вы увидите снежинки.\n\r"
      "        Эта программа написана командой Velmora.\n\r"
      "       Пишите мне на мыло velmora@example.org.\n\r"
      "               Удачи.";
  Press(Form1->BitBtn1);
  Press(Form1->BitBtn1);
  ASSERT_EQ(hp->MessageBoxes().size(), 2u);
  for (const auto& box : hp->MessageBoxes()) {
    EXPECT_EQ(box.owner, Form1->Handle());
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.caption, "Информация об авторе и его снежинках");
    EXPECT_EQ(box.style, (ui::BoxStyle{ui::BoxButtons::Ok, ui::BoxIcon::None})) << "one OK button, no icon";
    EXPECT_EQ(box.disabledWhileOpen, std::vector<ui::Handle>{Form1->Handle()});
  }
  EXPECT_TRUE(FormInfo().enabled);
  for (TControl* c : Controls()) EXPECT_TRUE(c->Visible) << c->Name;
}

TEST_F(HelpTest, ArmedTimersKeepTickingWhileItIsOpen) {
  Start("100", "10", "bad");  // both timers armed, help still reachable
  hp->onMessageBox = [this](const ui::HeadlessPlatform::MessageBoxCall&) {
    hp->Advance(1000);
    return ui::BoxResult::Ok;
  };
  Press(Form1->BitBtn1);
  EXPECT_EQ(hp->Sounds().size(), 2u);
  EXPECT_GT(hp->CountPixels(Form1->Handle(), clWhite), 0u);
}

TEST_F(HelpTest, UnreachableAfterASuccessfulStart) {
  Start("100", "10", "1000");
  Press(Form1->BitBtn1);
  EXPECT_TRUE(hp->MessageBoxes().empty());
}

}  // namespace
