// The conformance fixture: one application a case, its forms, and the step
// run inside an event.
#include "Fixture.h"

#include <string>

namespace conformance {

namespace {

// Gives each case its own application on a fresh platform, and helpers that show forms, click
// controls and run a step inside a timer event. SetUp comes first, because P() reaches the
// platform through app. The helpers that show a form wait, up to kWaitMs, until it is active, so a
// case starts from a settled state.
const ComponentLayout kTestComponents[] = {
    {.Name = "Edit1", .Class = TComponentClass::TEdit, .Left = 8, .Top = 8, .Width = 145,
     .Height = 21, .TabOrder = 1},
    {.Name = "Button1", .Class = TComponentClass::TButton, .Left = 80, .Top = 80, .Width = 73,
     .Height = 25, .Caption = "One", .TabOrder = 0, .OnClick = "Button1Click"},
    {.Name = "Edit2", .Class = TComponentClass::TEdit, .Left = 8, .Top = 32, .Width = 145,
     .Height = 21, .TabOrder = 2},
    {.Name = "Button2", .Class = TComponentClass::TButton, .Left = 8, .Top = 80, .Width = 65,
     .Height = 25, .Caption = "Two", .TabOrder = 3, .OnClick = "Button2Click"},
};

const FormLayout kTestLayout = {
    .Name = "TestForm",
    .Left = 200, .Top = 150, .Width = 169, .Height = 143,
    .Caption = "Conformance",
    .Color = clBlack,
    .Font = {.Name = "Sans", .Height = -11, .Charset = DEFAULT_CHARSET, .Color = clBlack},
    .Components = kTestComponents,
};

}  // namespace

TTestForm::TTestForm(TComponent* owner) : TForm(owner) {
  // These names are the ones the layout above uses for its controls and OnClick handlers, so a
  // change in one place needs the same in the other.
  static const PublishedInterface published = {
      .Fields = {Field("Button1", &TTestForm::Button1), Field("Button2", &TTestForm::Button2),
                 Field("Edit1", &TTestForm::Edit1), Field("Edit2", &TTestForm::Edit2)},
      .Methods = {Method("Button1Click", &TTestForm::Button1Click),
                  Method("Button2Click", &TTestForm::Button2Click)},
  };
  LoadLayout(kTestLayout, published);
}

void ConformanceTest::SetUp() {
  app = std::make_unique<TApplication>(D().NewPlatform());
  Application = app.get();
  app->Title = "Conformance";
}

void ConformanceTest::TearDown() {
  // The forms go while app still exists, since P() needs it; a case that destroys a bare form
  // itself must clear the list, or the form is destroyed twice.
  for (ui::Handle form : bareForms_) P().Destroy(form);
  bareForms_.clear();
  app.reset();
  Application = nullptr;
}

ui::Handle ConformanceTest::ShowBareForm(const ui::Rect& bounds, ui::Rgb color, Probe& probe) {
  // A caption of its own, by which a driver may find its window on the screen.
  static int made = 0;
  ui::FormDesc desc;
  desc.caption = "Conformance " + std::to_string(++made);
  desc.bounds = bounds;
  desc.color = {.rgb = color};
  desc.font = {"Sans", -11, ui::Charset::Default, {.rgb = 0}};
  const ui::Handle form = P().CreateForm(desc, &probe);
  bareForms_.push_back(form);
  P().ShowForm(form, ui::ShowState::Normal);
  EXPECT_TRUE(D().WaitFor([&] { return P().ActiveForm() == form; }, kWaitMs))
      << "a form shown is active";
  return form;
}

TTestForm* ConformanceTest::ShowTestForm() {
  TTestForm* form = nullptr;
  app->CreateForm(form);
  form->Show();
  EXPECT_TRUE(D().WaitFor(
      [&] { return P().ActiveForm() == form->Handle() && P().GetFocus() == form->Button1->Handle(); },
      kWaitMs))
      << "the form shown is active, its first control in tab order focused";
  return form;
}

void ConformanceTest::InEvent(const std::function<void()>& step) {
  Probe timer;
  bool ran = false;
  timer.onTick = [&] {
    if (ran) return;
    // Set before the step runs, so that a step with an event loop of its own, such as an open box,
    // is not started again by another tick.
    ran = true;
    P().StopTimer(&timer);
    step();
  };
  ASSERT_TRUE(P().StartTimer(&timer, 10));
  const bool done = D().WaitFor([&] { return ran; }, kWaitMs);
  // After a timeout the timer still runs, and it must not call a probe that ends with this
  // function.
  P().StopTimer(&timer);
  ASSERT_TRUE(done) << "no event ran the step";
}

void ConformanceTest::ClickOn(TControl* control) {
  // Positions count from the form's client area: Button1 at 80, 80, 73 wide and 25 high, is
  // clicked at 116, 92.
  D().Click(Application->MainForm()->Handle(), control->Left + control->Width / 2,
            control->Top + control->Height / 2);
}

}  // namespace conformance
