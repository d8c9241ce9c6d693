// The rules PlatformBase keeps once for every backend, seen on the headless
// backend where every step can be watched: held-back pixels out before each
// call that changes the screen, a disabled form never activated by the
// system, the grace of a show state running out, and a box's close reported
// once however often the system reports it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "headless/HeadlessPlatform.h"

namespace {

using HP = ui::HeadlessPlatform;

class Counter : public ui::Listener {
 public:
  void Activated() override { ++activations; }
  int activations = 0;
};

class SeamRulesTest : public ::testing::Test {
 protected:
  ui::Handle NewForm(Counter& listener) {
    ui::FormDesc desc;
    desc.caption = "form";
    desc.bounds = {10, 10, 169, 143};
    const ui::Handle form = hp.CreateForm(desc, &listener);
    hp.ShowForm(form, ui::ShowState::Normal);
    return form;
  }
  HP hp;
};

// Each call a handler may make after setting a pixel, and what it puts on
// the screen log, if anything: the pixel is drawn when the call is made.
TEST_F(SeamRulesTest, HeldPixelsAreDrawnBeforeEveryCallThatChangesTheScreen) {
  Counter formListener, otherListener;
  const ui::Handle form = NewForm(formListener);
  const ui::Handle other = NewForm(otherListener);
  const ui::Handle edit = hp.CreateControl(form, {ui::ControlKind::Edit, {8, 8, 50, 20}, "", "", false}, nullptr);
  hp.SetVisible(edit, true);
  hp.Activate(form);
  const struct {
    const char* name;
    std::function<void()> call;
  } kCalls[] = {
      {"a control created", [&] { hp.CreateControl(form, {ui::ControlKind::Button, {60, 60, 40, 20}, "", "", false}, nullptr); }},
      {"a form shown", [&] { hp.ShowForm(other, ui::ShowState::Normal); }},
      {"a control hidden", [&] { hp.SetVisible(edit, false); }},
      {"a control shown", [&] { hp.SetVisible(edit, true); }},
      {"a control disabled", [&] { hp.SetEnabled(edit, false); }},
      {"a control enabled", [&] { hp.SetEnabled(edit, true); }},
      {"a text set", [&] { hp.SetText(edit, "text"); }},
      {"a show state asked for", [&] { hp.SetShowState(other, ui::ShowState::Minimized); }},
      {"the focus moved", [&] { hp.SetFocus(edit); }},
      {"the activation moved", [&] { hp.Activate(other); }},
      {"a box opened", [&] { hp.OpenBox(form, "box", "box", {}, [](ui::BoxResult) {}); }},
      {"a window destroyed", [&] { hp.Destroy(other); }},
  };
  for (const auto& c : kCalls) {
    SCOPED_TRACE(c.name);
    hp.SetPixel(form, 100, 50, 0xFFFFFF);
    hp.ClearPixelWrites();
    hp.ClearScreenLog();
    c.call();  // outside any event: nothing else draws the batch
    ASSERT_EQ(hp.PixelWrites(), (std::vector<HP::PixelWrite>{{100, 50, 0xFFFFFF}}));
    const auto& log = hp.ScreenLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), (HP::Shown{HP::Shown::Pixels, form})) << "the pixel went out first";
    hp.SetPixel(form, 100, 50, 0);
    hp.FlushPixels();
  }
  // A pixel read back is one drawn.
  hp.SetPixel(form, 3, 4, 0xFFFFFF);
  EXPECT_EQ(hp.GetPixel(form, 3, 4), 0xFFFFFFu);
}

// Where the window manager would activate a form the program disabled (the
// user clicks it while the application's box is open), the rule keeps it
// inactive; enabled again, the next click activates it.
TEST_F(SeamRulesTest, TheSystemNeverActivatesADisabledForm) {
  Counter listener;
  const ui::Handle form = NewForm(listener);
  hp.SetEnabled(form, false);
  hp.SwitchAway();
  listener.activations = 0;
  hp.SwitchBack(form);
  hp.PressAt(form, 5, 5);
  EXPECT_EQ(hp.ActiveForm(), 0u);
  EXPECT_EQ(listener.activations, 0);
  hp.SetEnabled(form, true);
  hp.SwitchBack(form);
  EXPECT_EQ(hp.ActiveForm(), form);
  EXPECT_EQ(listener.activations, 1);
}

TEST_F(SeamRulesTest, TheStateAskedForIsAnsweredForASecondAtMost) {
  Counter listener;
  const ui::Handle form = NewForm(listener);
  hp.SetShowStateLag(true);
  hp.SetMillisecondsSinceBoot(0xFFFFFF00u);  // the count wraps meanwhile
  hp.SetShowState(form, ui::ShowState::Maximized);
  const struct {
    std::uint32_t after;
    ui::ShowState answered;
  } kTimes[] = {
      {0, ui::ShowState::Maximized},
      {999, ui::ShowState::Maximized},
      {1000, ui::ShowState::Normal},  // the system never caught up: its own answer
      {5000, ui::ShowState::Normal},
  };
  for (const auto& t : kTimes) {
    SCOPED_TRACE(t.after);
    hp.SetMillisecondsSinceBoot(0xFFFFFF00u + t.after);
    EXPECT_EQ(hp.GetShowState(form), t.answered);
  }
  hp.CatchUp();
  EXPECT_EQ(hp.GetShowState(form), ui::ShowState::Maximized);
}

// A system that reports a box's close twice (its button, then its window
// going away).
class TwiceClosingPlatform : public HP {
 protected:
  void DoOpenBox(ui::Handle owner, const std::string& text, const std::string& caption,
                 ui::BoxStyle style, BoxClosed closed) override {
    HP::DoOpenBox(owner, text, caption, style, [closed](ui::BoxResult result) {
      closed(result);
      closed(ui::BoxResult::Cancel);
    });
  }
};

TEST(SeamRules, ABoxReportsItsCloseOnceHoweverOftenTheSystemDoes) {
  TwiceClosingPlatform platform;
  std::vector<ui::BoxResult> closes;
  platform.onMessageBox = [](const HP::MessageBoxCall&) { return ui::BoxResult::Yes; };
  platform.OpenBox(0, "text", "caption", {ui::BoxButtons::YesNo}, [&](ui::BoxResult r) { closes.push_back(r); });
  EXPECT_EQ(closes, std::vector<ui::BoxResult>{ui::BoxResult::Yes});
}

}  // namespace
