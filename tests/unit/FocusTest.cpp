// Where the keyboard goes: the focus never rests on a control that is hidden
// or disabled, also when the window is left and activated again; a click
// notice counts only for a button of ours that can be pressed; a resize
// repaints the whole client area; a start-up that fails says so.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AppFixture.h"

int VelmoraMain();  // the program's entry, built into the tests under this name

namespace {

using Key = ui::HeadlessPlatform::Key;

class FocusTest : public AppFixture {
 protected:
  ui::Handle Focus() { return hp->Focus(); }
  std::size_t White() { return hp->CountPixels(Form1->Handle(), clWhite); }
};

TEST_F(FocusTest, ReactivationRestoresTheControlThatHadTheFocus) {
  hp->SetFocus(Form1->Edit3->Handle());
  hp->SwitchAway();
  EXPECT_EQ(Focus(), 0u);
  hp->SwitchBack(Form1->Handle());
  EXPECT_EQ(Focus(), Form1->Edit3->Handle());

  // Hidden while the window was not active: the form keeps the focus itself.
  hp->SwitchAway();
  Form1->Edit3->Hide();
  hp->SwitchBack(Form1->Handle());
  EXPECT_EQ(Focus(), Form1->Handle());
}

TEST_F(FocusTest, DuringTheShowTheKeyboardReachesNoControl) {
  // Whichever control had the focus when the start was pressed (as a tool
  // presses a button without moving the focus), the show hides it.
  for (std::size_t i = 0; i < Controls().size(); ++i) {
    TearDown();
    SetUp();
    TControl* focused = Controls()[i];
    SCOPED_TRACE(focused->Name);
    hp->SetFocus(focused->Handle());
    Start("50", "10", "1000");
    ASSERT_EQ(Form1->WindowState, wsMaximized);
    // Whichever it was, a key that it would take does nothing: no entry
    // changes, no button is pressed; so too once the window is activated again.
    const auto keysDoNothing = [&] {
      hp->ClearChanges();
      for (Key key : {Key::Character, Key::Enter, Key::Space}) hp->PressKey(key, 'A');
      EXPECT_EQ(Form1->Edit1->Text(), "50");
      EXPECT_EQ(Form1->Edit2->Text(), "10");
      EXPECT_EQ(Form1->Edit3->Text(), "1000");
      EXPECT_TRUE(hp->MessageBoxes().empty()) << "no help box, no error box";
      EXPECT_TRUE(hp->Changes().empty()) << "no second start";
    };
    keysDoNothing();
    EXPECT_EQ(Focus(), Form1->Handle()) << "the form itself holds the focus";

    hp->SwitchAway();
    hp->SwitchBack(Form1->Handle());
    EXPECT_EQ(Focus(), Form1->Handle()) << "no hidden control gets it back";
    keysDoNothing();
    hp->Advance(100);
    EXPECT_GT(White(), 0u) << "the snow goes on";
  }
}

TEST_F(FocusTest, AControlThatIsDisabledGivesUpTheFocus) {
  hp->SetFocus(Form1->Edit1->Handle());
  Form1->Edit1->Enabled = false;
  EXPECT_EQ(Focus(), Form1->Handle());
  hp->SwitchAway();
  hp->SwitchBack(Form1->Handle());
  EXPECT_EQ(Focus(), Form1->Handle());
  Form1->Edit1->Enabled = true;
  hp->SetFocus(Form1->Edit1->Handle());
  hp->PressKey(Key::Character, '7');
  EXPECT_EQ(Form1->Edit1->Text(), "7") << "enabled again, it takes keys";
}

TEST_F(FocusTest, EnterAndSpacePressTheFocusedButtonInTheSetupState) {
  for (Key key : {Key::Enter, Key::Space}) {
    hp->SetFocus(Form1->BitBtn1->Handle());
    hp->PressKey(key);
  }
  ASSERT_EQ(hp->MessageBoxes().size(), 2u);
  EXPECT_EQ(hp->MessageBoxes()[1].caption, "Информация об авторе и его снежинках");
}

TEST_F(FocusTest, ClickNoticesCountOnlyForAButtonOfOursThatCanBePressed) {
  const ui::Handle notForged[] = {Form1->Handle(), Form1->Edit1->Handle(), 0, 0x10, 99999};
  for (ui::Handle window : notForged) hp->ClickNotice(window);
  EXPECT_TRUE(hp->MessageBoxes().empty());
  EXPECT_EQ(Form1->WindowState, wsNormal);

  hp->ClickNotice(Form1->BitBtn1->Handle());
  EXPECT_EQ(hp->MessageBoxes().size(), 1u) << "a real notice of the help button opens its box";
  Start("50", "10", "1000");
  hp->ClickNotice(Form1->BitBtn1->Handle());
  EXPECT_EQ(hp->MessageBoxes().size(), 1u) << "once hidden, the help button is not pressed";
}

// The system hands a press to a button whatever its state (a posted click,
// a notice, a key while it has the focus): a hidden or disabled one ignores
// every kind, and once it shows and is enabled again it takes each.
TEST_F(FocusTest, AHiddenOrDisabledButtonIgnoresEveryKindOfPress) {
  const struct {
    const char* name;
    std::function<void(ui::HeadlessPlatform&, ui::Handle)> press;
  } kPresses[] = {
      {"click", [](ui::HeadlessPlatform& p, ui::Handle b) { p.Click(b); }},
      {"click notice", [](ui::HeadlessPlatform& p, ui::Handle b) { p.ClickNotice(b); }},
      {"Enter", [](ui::HeadlessPlatform& p, ui::Handle b) { p.SetFocus(b); p.PressKey(Key::Enter); }},
      {"Space", [](ui::HeadlessPlatform& p, ui::Handle b) { p.SetFocus(b); p.PressKey(Key::Space); }},
  };
  const struct {
    const char* name;
    std::function<void(TControl&, bool)> set;
  } kStates[] = {
      {"hidden", [](TControl& c, bool on) { c.Visible = on; }},
      {"disabled", [](TControl& c, bool on) { c.Enabled = on; }},
  };
  int clicks = 0;
  Form1->BitBtn1->OnClick = [&](TObject*) { ++clicks; };
  for (const auto& state : kStates)
    for (const auto& press : kPresses) {
      SCOPED_TRACE(std::string(state.name) + ", " + press.name);
      clicks = 0;
      state.set(*Form1->BitBtn1, false);
      press.press(*hp, Form1->BitBtn1->Handle());
      EXPECT_EQ(clicks, 0);
      state.set(*Form1->BitBtn1, true);
      press.press(*hp, Form1->BitBtn1->Handle());
      EXPECT_EQ(clicks, 1) << "it can be pressed again";
    }
}

TEST_F(FocusTest, TheMaximizeOfASuccessfulStartClearsTheDotsOfTheSmallWindow) {
  Start("100", "5000", "bad");  // fails on the beep period: the snow falls on the small window
  hp->Advance(300);
  ASSERT_GT(White(), 1000u);
  Type(Form1->Edit2, "0");
  Type(Form1->Edit3, "1000");
  Press(Form1->Button1);
  ASSERT_EQ(Form1->WindowState, wsMaximized);
  EXPECT_EQ(White(), 0u);
}

TEST(StartUp, ANormalRunEndsWithZeroAndAFailedOneSaysSoAndEndsNonZero) {
  for (const bool boxFails : {false, true}) {
    SCOPED_TRACE(boxFails ? "and its box cannot be shown" : "with its box");
    auto platform = std::make_unique<ui::HeadlessPlatform>();
    ui::HeadlessPlatform* hp = platform.get();
    TApplication app(std::move(platform));
    Application = &app;
    hp->FailFormCreation(true);
    hp->onMessageBox = [boxFails](const ui::HeadlessPlatform::MessageBoxCall&) -> ui::BoxResult {
      if (boxFails) throw std::runtime_error("no box");
      return ui::BoxResult::Ok;
    };
    int code = -1;
    EXPECT_NO_THROW(code = VelmoraMain());
    EXPECT_EQ(code, 1);
    ASSERT_EQ(hp->MessageBoxes().size(), 1u);
    EXPECT_EQ(hp->MessageBoxes()[0].text, "cannot create a window.");
    EXPECT_EQ(hp->MessageBoxes()[0].caption, "Velmora 1.0");
    Application = nullptr;
    Form1 = nullptr;
  }
  auto platform = std::make_unique<ui::HeadlessPlatform>();
  TApplication app(std::move(platform));
  Application = &app;
  EXPECT_EQ(VelmoraMain(), 0) << "the headless event loop returns at once";
  Application = nullptr;
  Form1 = nullptr;
}

}  // namespace
