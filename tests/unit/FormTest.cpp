// The main form as its stored layout builds it: window, controls, hints,
// tab order and first focus, timers, and the closing of the window.
#include <gtest/gtest.h>

#include "AppFixture.h"

namespace {

using Window = ui::HeadlessPlatform::Window;

// Adds nothing to AppFixture; the class is there so that these tests form a suite of their own.
class FormTest : public AppFixture {};

TEST_F(FormTest, SmallBlackWindowWithTitleAtItsPlace) {
  const Window& form = FormInfo();
  EXPECT_EQ(form.text, "Velmora 1.0");
  EXPECT_EQ(hp->ApplicationTitle(), "Velmora 1.0");
  // Left, top, width and height of the outer window, frame included; the client area is checked
  // apart from it below.
  EXPECT_EQ(form.bounds, (ui::Rect{192, 114, 169, 143}));
  EXPECT_TRUE(form.visible);
  EXPECT_EQ(form.state, ui::ShowState::Normal);
  EXPECT_EQ(Form1->WindowState, wsNormal);
  EXPECT_EQ(form.font.name, "MS Sans Serif");
  EXPECT_EQ(form.font.height, -11);
  // The frame takes 4 pixels on each side and the caption 19 more from the height, so 169 x 143
  // outside leaves 161 x 116 inside.
  EXPECT_EQ(Form1->ClientWidth, 169 - 8);
  EXPECT_EQ(Form1->ClientHeight, 143 - 8 - 19);
  // The count must equal the whole client area, 161 * 116 = 18676, so a single pixel of another
  // colour fails the test.
  EXPECT_EQ(hp->CountPixels(Form1->Handle(), clBlack),
            static_cast<std::size_t>(Form1->ClientWidth * Form1->ClientHeight));
}

TEST_F(FormTest, ControlsShowTheirTextsAndHintsAndStartEmpty) {
  struct Expected {
    TControl* control;
    ui::ControlKind kind;
    const char* text;
    const char* hint;
  };
  const Expected kExpected[] = {
      {Form1->Button1, ui::ControlKind::Button, "Пуск", "Запуск снега"},
      {Form1->Edit1, ui::ControlKind::Edit, "", "Частота"},
      {Form1->Edit2, ui::ControlKind::Edit, "", "Количество точек"},
      {Form1->BitBtn1, ui::ControlKind::HelpButton, "Помощь", "Вспомогательные материалы"},
      {Form1->Edit3, ui::ControlKind::Edit, "", "Частота звука"},
  };
  for (const Expected& e : kExpected) {
    // The checks below go on after a failure, so the trace tells which row of the table a message
    // belongs to.
    SCOPED_TRACE(e.control->Name);
    const Window& w = Info(e.control);
    EXPECT_EQ(w.kind, e.kind);
    EXPECT_EQ(w.text, e.text);
    EXPECT_EQ(w.hint, e.hint);
    EXPECT_TRUE(w.visible);
    EXPECT_EQ(w.parent, Form1->Handle());
  }
  EXPECT_TRUE(Info(Form1->BitBtn1).wordWrap);
  EXPECT_EQ(Form1->BitBtn1->Kind, bkHelp);
}

TEST_F(FormTest, ControlsFitTheClientAreaStackedAsTheUserReadsThem) {
  // Entries one above the other across the width, then help left of start.
  for (TControl* c : Controls()) {
    SCOPED_TRACE(c->Name);
    const Window& w = Info(c);
    EXPECT_GE(w.bounds.left, 0);
    EXPECT_GE(w.bounds.top, 0);
    EXPECT_LE(w.bounds.left + w.bounds.width, Form1->ClientWidth);
    EXPECT_LE(w.bounds.top + w.bounds.height, Form1->ClientHeight);
  }
  const Window &e1 = Info(Form1->Edit1), &e2 = Info(Form1->Edit2), &e3 = Info(Form1->Edit3);
  // Top plus height is the first row below a control, so touching edges pass: Edit1 ends at 8 + 21
  // = 29, and Edit2 starts at 32.
  EXPECT_LE(e1.bounds.top + e1.bounds.height, e2.bounds.top);
  EXPECT_LE(e2.bounds.top + e2.bounds.height, e3.bounds.top);
  const Window &help = Info(Form1->BitBtn1), &start = Info(Form1->Button1);
  EXPECT_LE(e3.bounds.top + e3.bounds.height, help.bounds.top);
  EXPECT_EQ(help.bounds.top, start.bounds.top);
  EXPECT_EQ(help.bounds.width, start.bounds.width);
  // The stored layout needs the extra pixel: help ends at 8 + 73 = 81 while start begins at 80, so
  // the check is 81 <= 81.
  EXPECT_LE(help.bounds.left + help.bounds.width, start.bounds.left + 1);  // they may share one pixel column
}

TEST_F(FormTest, TabOrderAndFirstFocus) {
  // This is not the order on the screen: Edit3 stands above both buttons but comes last, after
  // BitBtn1.
  const std::vector<ui::Handle> expected = {
      Form1->Button1->Handle(), Form1->Edit1->Handle(), Form1->Edit2->Handle(),
      Form1->BitBtn1->Handle(), Form1->Edit3->Handle()};
  EXPECT_EQ(FormInfo().tabOrder, expected);
  EXPECT_EQ(hp->Focus(), Form1->Button1->Handle());
}

// Launched with a request to start maximized or minimized, the window
// starts so; without one, in its stored state.
TEST_F(FormTest, TheLaunchRequestIsHonoured) {
  const struct {
    ui::ShowState launch;
    TWindowState state;
  } kLaunches[] = {
      {ui::ShowState::Normal, wsNormal},
      {ui::ShowState::Maximized, wsMaximized},
      {ui::ShowState::Minimized, wsMinimized},
  };
  for (const auto& l : kLaunches) {
    SCOPED_TRACE(static_cast<int>(l.launch));
    // The fixture has already started the form once. It is torn down and the request set before
    // SetUp, so that the new form starts with it.
    TearDown();
    launchShowState = l.launch;
    SetUp();
    // The platform's window and the form's own property are checked separately, since the two
    // could disagree.
    EXPECT_EQ(FormInfo().state, l.launch);
    EXPECT_EQ(Form1->WindowState, l.state);
    EXPECT_TRUE(FormInfo().visible);
  }
}

// A form of its own whose layout lists the controls out of their tab order.
struct TOrderForm : TForm {
  // These null values are set before the constructor body runs, so the pointers that LoadLayout
  // stores there are not overwritten.
  TEdit* Edit1 = nullptr;
  TEdit* Edit2 = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  explicit TOrderForm(TComponent* owner) : TForm(owner) {
    // Listed as tab places 3, 1, 2, 0, so a form that took the listing order for the tab order
    // would fail the test.
    static const ComponentLayout components[] = {
        {.Name = "Button2", .Class = TComponentClass::TButton, .Left = 8, .Top = 80, .Width = 60,
         .Height = 25, .TabOrder = 3},
        {.Name = "Edit2", .Class = TComponentClass::TEdit, .Left = 8, .Top = 32, .Width = 100,
         .Height = 21, .TabOrder = 1},
        {.Name = "Button1", .Class = TComponentClass::TButton, .Left = 80, .Top = 80, .Width = 60,
         .Height = 25, .TabOrder = 2},
        {.Name = "Edit1", .Class = TComponentClass::TEdit, .Left = 8, .Top = 8, .Width = 100,
         .Height = 21, .TabOrder = 0},
    };
    // Each field pairs a component's name in the layout with the member that receives the control;
    // the names must match those above.
    static const PublishedInterface published = {
        .Fields = {Field("Edit1", &TOrderForm::Edit1), Field("Edit2", &TOrderForm::Edit2),
                   Field("Button1", &TOrderForm::Button1), Field("Button2", &TOrderForm::Button2)},
        .Methods = {}};
    LoadLayout({.Name = "Order", .Left = 10, .Top = 10, .Width = 169, .Height = 143, .Font = {},
                .Components = components},
               published);
  }
};

// The tab order is the stored one, whatever the order of the layout; the
// first focus goes to the first control in it that can take the focus.
TEST_F(FormTest, TheFirstFocusGoesToTheFirstControlInTabOrderThatCanTakeIt) {
  const struct {
    const char* name;
    // The lambdas capture nothing, so they convert to plain function pointers; the form to change
    // comes in as the argument.
    void (*set)(TOrderForm&);
    int focused;  // its place in the tab order
  } kCases[] = {
      {"all can take it", [](TOrderForm&) {}, 0},
      {"the first disabled", [](TOrderForm& f) { f.Edit1->Enabled = false; }, 1},
      {"the first hidden", [](TOrderForm& f) { f.Edit1->Visible = false; }, 1},
      {"the first two off",
       [](TOrderForm& f) {
         // One is hidden and the other disabled, so both reasons for passing over a control are
         // met in one walk, which ends at place 2, Button1.
         f.Edit1->Visible = false;
         f.Edit2->Enabled = false;
       },
       2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new form for each case, deleted at the end of the round, so no case inherits the controls
    // another one switched off.
    auto* form = new TOrderForm(Application);
    const std::vector<ui::Handle> order = {form->Edit1->Handle(), form->Edit2->Handle(),
                                           form->Button1->Handle(), form->Button2->Handle()};
    // Checked before the case changes anything, so all four controls are expected, in stored
    // order.
    EXPECT_EQ(hp->Info(form->Handle()).tabOrder, order);
    // The change must come before Show, because showing the form is what chooses the first focus.
    c.set(*form);
    form->Show();
    // Form1 is open as well; unless the new form is the active one, the focus says nothing about
    // it.
    ASSERT_EQ(hp->ActiveForm(), form->Handle());
    EXPECT_EQ(hp->Focus(), order[c.focused]);
    delete form;
  }
}

TEST_F(FormTest, TimersAreStoredOffWithTheirPeriods) {
  EXPECT_FALSE(Form1->Timer1->Enabled);
  EXPECT_FALSE(Form1->Timer2->Enabled);
  EXPECT_EQ(Form1->Timer1->Interval, 100u);
  EXPECT_EQ(Form1->Timer2->Interval, 500u);
  // Ten seconds would give Timer1 100 ticks and Timer2 20 if they ran, so zero ticks shows they
  // are really off.
  hp->Advance(10000);
  EXPECT_EQ(hp->Ticks(Form1->Timer1), 0);
  EXPECT_EQ(hp->Ticks(Form1->Timer2), 0);
}

TEST_F(FormTest, StartButtonIsBoundToTheStartCommand) {
  // 50 and 1000 differ from the stored periods of 100 and 500, so they can only appear if the
  // start command ran. The empty middle entry does not keep either timer from being set.
  Start("50", "", "1000");
  EXPECT_EQ(hp->TimerPeriod(Form1->Timer1), 50u);
  EXPECT_EQ(hp->TimerPeriod(Form1->Timer2), 1000u);
}

TEST_F(FormTest, ClosingTheMainWindowEndsTheLoop) {
  Start("50", "10", "1000");
  // Rules out that the start itself asked to quit, so the request seen afterwards comes from the
  // close.
  EXPECT_FALSE(hp->QuitRequested());
  hp->Close(Form1->Handle());
  EXPECT_TRUE(hp->QuitRequested());
  EXPECT_TRUE(Application->Terminated());
}

// A form whose layout names a handler its class does not have fails to load
// instead of leaving the button dead.
struct TBrokenForm : TForm {
  TButton* Button1 = nullptr;
  // The handler's name is a parameter, so one class serves both the layout that loads and the one
  // that fails.
  explicit TBrokenForm(TComponent* owner, const char* handler) : TForm(owner) {
    const ComponentLayout components[] = {
        {.Name = "Button1", .Class = TComponentClass::TButton, .OnClick = handler}};
    // Only the name "Click" is published, and the name in the layout is looked up here when the
    // form loads.
    const PublishedInterface published = {.Fields = {Field("Button1", &TBrokenForm::Button1)},
                                          .Methods = {Method("Click", &TBrokenForm::Click)}};
    LoadLayout({.Name = "Broken", .Font = {}, .Components = components}, published);
  }
  void Click(TObject*) { ++clicks; }
  int clicks = 0;
};

TEST_F(FormTest, LayoutBindsHandlersByNameAndRejectsUnknownNames) {
  auto* good = new TBrokenForm(Application, "Click");
  // The form is never shown, yet the click reaches the handler: the binding is complete once the
  // constructor returns.
  hp->Click(good->Button1->Handle());
  EXPECT_EQ(good->clicks, 1);

  try {
    // The exception leaves the constructor, so no pointer is ever returned and there is nothing to
    // delete.
    new TBrokenForm(Application, "Clack");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    // The message must name the missing handler, so that a wrong name in a layout can be found
    // from the error alone.
    EXPECT_EQ(e.Message(), "Method Clack not found");
  }
}

}  // namespace
