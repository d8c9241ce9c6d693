// The beep tick and the help message.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppFixture.h"

namespace {

// Drives the form through the fixture and checks what the headless platform recorded: alerts with
// their times, and message boxes with text, owner and style. Each test gets a fresh application,
// and its time passes through Advance, so the expected beep times are exact numbers. BeepTimes
// turns the recorded sounds into a list of times and checks on the way that each is the default
// alert.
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
  // Advancing 3500 ms holds three whole periods of 1000 ms; the last half period must add no beep.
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
  // "abc" fails to convert, so the typed 1000 does not take effect: the beeps come every 500 ms,
  // four of them within 2100 ms.
  Start("abc", "1", "1000");
  hp->Advance(2100);
  EXPECT_EQ(BeepTimes(), (std::vector<std::uint64_t>{500, 1000, 1500, 2000}));
}

class HelpTest : public AppFixture {};

// The message's four lines, each but the last ended by a line feed and then
// a carriage return, each opened by its number of spaces. Lines 2 and 3 end
// in the author's name and address, which are ours to choose.
TEST_F(HelpTest, ShowsItsFourLinesWithTheirLeadingSpacesAndBreaks) {
  const struct {
    int spaces;
    const char* text;  // the whole line after the spaces, or its start
    bool whole;
  } kLines[] = {
      {8, "Сейчас Вы увидите снежинки.", true},
      {8, "Эта программа написана ", false},
      {7, "Пишите мне на мыло ", false},
      {15, "Удачи.", true},
  };
  Press(Form1->BitBtn1);
  ASSERT_EQ(hp->MessageBoxes().size(), 1u);
  const std::string& message = hp->MessageBoxes()[0].text;
  EXPECT_EQ(message.find("\r\n"), std::string::npos) << "a carriage return before a line feed";
  std::vector<std::string> lines;
  // Splits at each "\n\r" and steps over both characters: "a\n\rb" gives "a", then "b" from offset
  // 3. The tail after the last break is pushed before the loop ends, so a break at the very end
  // would show up as an extra empty line.
  for (std::size_t from = 0;;) {
    const std::size_t end = message.find("\n\r", from);
    lines.push_back(message.substr(from, end == std::string::npos ? std::string::npos : end - from));
    if (end == std::string::npos) break;
    from = end + 2;
  }
  ASSERT_EQ(lines.size(), 4u) << message;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    const std::string& line = lines[i];
    EXPECT_EQ(line.find_first_not_of(' '), static_cast<std::size_t>(kLines[i].spaces));
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    // The min keeps substr from throwing when a line is shorter than its expected indent.
    const std::string rest = line.substr(std::min<std::size_t>(line.size(), kLines[i].spaces));
    if (kLines[i].whole) {
      EXPECT_EQ(rest, kLines[i].text);
    } else {
      EXPECT_EQ(rest.rfind(kLines[i].text, 0), 0u) << rest;
      // The fixed start ends in a space, so at least two more bytes are needed: one of the name or
      // address, and the closing full stop.
      EXPECT_GT(rest.size(), std::string(kLines[i].text).size() + 1) << "a name or an address follows";
      EXPECT_NE(rest[rest.size() - 2], ' ');
      EXPECT_EQ(rest.back(), '.');
    }
  }
}

TEST_F(HelpTest, ShowsTheSameBoxOwnedByTheFormEveryTime) {
  Press(Form1->BitBtn1);
  Press(Form1->BitBtn1);
  ASSERT_EQ(hp->MessageBoxes().size(), 2u);
  EXPECT_EQ(hp->MessageBoxes()[1].text, hp->MessageBoxes()[0].text);
  for (const auto& box : hp->MessageBoxes()) {
    EXPECT_EQ(box.owner, Form1->Handle());
    EXPECT_EQ(box.caption, "Информация об авторе и его снежинках");
    EXPECT_EQ(box.style, (ui::BoxStyle{ui::BoxButtons::Ok, ui::BoxIcon::None})) << "one OK button, no icon";
    EXPECT_EQ(box.disabledWhileOpen, std::vector<ui::Handle>{Form1->Handle()});
  }
  EXPECT_TRUE(FormInfo().enabled);
  for (TControl* c : Controls()) EXPECT_TRUE(c->Visible) << c->Name;
}

TEST_F(HelpTest, ArmedTimersKeepTickingWhileItIsOpen) {
  Start("100", "10", "bad");  // both timers armed, help still reachable
  // The hook runs while the box is open, so these 1000 ms pass inside the button's handler. Beeps
  // at 500 and 1000 ms make the two sounds expected below.
  hp->onMessageBox = [this](const ui::HeadlessPlatform::MessageBoxCall&) {
    hp->Advance(1000);
    return ui::BoxResult::Ok;
  };
  Press(Form1->BitBtn1);
  EXPECT_EQ(hp->Sounds().size(), 2u);
  EXPECT_GT(hp->CountPixels(Form1->Handle(), clWhite), 0u);
}

TEST_F(HelpTest, UnreachableAfterASuccessfulStart) {
  // A successful start hides the controls, so the press that follows must open no box.
  Start("100", "10", "1000");
  Press(Form1->BitBtn1);
  EXPECT_TRUE(hp->MessageBoxes().empty());
}

}  // namespace
