// What a box does to the other windows: while it is open the forms take no
// input (the application's box disables them), and when it closes they take
// it again, the form that was active is active and its focused control has
// the focus again. A disabled form is never activated.
#include "Fixture.h"

namespace conformance {
namespace {

class BoxCase : public ConformanceTest {};

TEST_F(BoxCase, ABoxKeepsTheFormWaitingAndGivesTheFocusBack) {
  // The application's box disables the forms itself (TApplication); a form's
  // own box leaves the form enabled, and the system's modality keeps it
  // waiting: the press and the key below must not reach it either way.
  const struct {
    const char* name;
    bool ownedByForm;
    bool libraryDisables;
  } kBoxes[] = {{"the application's box", false, true}, {"the form's box", true, false}};
  TTestForm* form = ShowTestForm();
  for (const auto& box : kBoxes) {
    SCOPED_TRACE(box.name);
    ClickOn(form->Edit2);
    ASSERT_TRUE(D().WaitFor([&] { return P().GetFocus() == form->Edit2->Handle(); }, kWaitMs));
    form->clicks1 = 0;
    bool closed = false, disabled = !box.libraryDisables;
    D().WhileNextBoxIsOpen([&] {
      disabled = !form->Enabled;
      ClickOn(form->Button1);
      D().PressKey(Key::Character, 'x');
      D().RunEvents(200);
    });
    Application->OpenBox(box.ownedByForm ? form->Handle() : 0, "waiting", "box", {},
                         [&](ui::BoxResult) { closed = true; });
    ASSERT_TRUE(D().WaitFor([&] { return closed; }, kWaitMs));
    EXPECT_EQ(disabled, box.libraryDisables) << "the form disabled while the box was open";
    EXPECT_EQ(form->clicks1, 0) << "a press reached the form under the box";
    EXPECT_EQ(form->Edit2->Text(), "") << "a key reached the form under the box";
    EXPECT_TRUE(form->Enabled);
    EXPECT_TRUE(D().WaitFor(
        [&] { return P().ActiveForm() == form->Handle() && P().GetFocus() == form->Edit2->Handle(); },
        kWaitMs))
        << "the form is active again with the entry focused (active " << P().ActiveForm() << ", focus "
        << P().GetFocus() << ", form " << form->Handle() << ", entry " << form->Edit2->Handle() << ")";
    ClickOn(form->Button1);
    EXPECT_TRUE(D().WaitFor([&] { return form->clicks1 == 1; }, kWaitMs)) << "it takes presses again";
  }
}

TEST_F(BoxCase, ADisabledFormIsNeverActivated) {
  Probe probe;
  const ui::Handle form = ShowBareForm({40, 40, 169, 143}, 0, probe);
  P().SetEnabled(form, false);
  D().SwitchAway();
  ASSERT_TRUE(D().WaitFor([&] { return P().ActiveForm() == 0; }, kWaitMs));
  probe.activations = 0;
  D().SwitchBack(form);  // the user clicks it
  D().RunEvents(300);
  EXPECT_NE(P().ActiveForm(), form) << "activated by the system";
  P().Activate(form);
  D().RunEvents(300);
  EXPECT_NE(P().ActiveForm(), form) << "activated when the library asked";
  EXPECT_EQ(probe.activations, 0);

  // Enabled again, the user's next click on it activates it, even where the
  // window manager left it the system's focus while it was disabled.
  P().SetEnabled(form, true);
  D().SwitchBack(form);
  EXPECT_TRUE(D().WaitFor([&] { return P().ActiveForm() == form; }, kWaitMs)) << "enabled, it is";
  EXPECT_GE(probe.activations, 1);
}

}  // namespace
}  // namespace conformance
