// Input on every backend with the library on top: a hidden or disabled
// control never takes a key or a press, and Tab walks the stored order,
// passing over what cannot take the focus.
#include <string>
#include <vector>

#include "Fixture.h"

namespace conformance {
namespace {

// Sends clicks and keys through the driver to the test form while some of its controls are hidden
// or disabled, then checks focus, text and click counts. Each round switches controls off, acts,
// and switches them on again, so that the next one starts with the whole form.
class InputCase : public ConformanceTest {
 protected:
  static void SetOff(TControl* control, bool disable, bool on) {
    if (!control) return;
    if (disable)
      control->Enabled = on;
    else
      control->Visible = on;
  }
};

TEST_F(InputCase, AHiddenOrDisabledControlNeverTakesAKeyOrAPress) {
  const struct {
    const char* name;
    void (*set)(TControl&, bool);
  } kStates[] = {
      {"hidden", [](TControl& c, bool on) { c.Visible = on; }},
      {"disabled", [](TControl& c, bool on) { c.Enabled = on; }},
  };
  TTestForm* form = ShowTestForm();
  for (const auto& state : kStates) {
    SCOPED_TRACE(state.name);
    // It had the focus when it went: the keys that follow go nowhere.
    ClickOn(form->Edit1);
    ASSERT_TRUE(D().WaitFor([&] { return P().GetFocus() == form->Edit1->Handle(); }, kWaitMs));
    state.set(*form->Edit1, false);
    // Button1 goes off too, as Enter or Space would press it if the focus had moved there.
    state.set(*form->Button1, false);
    D().PressKey(Key::Character, 'x');
    ClickOn(form->Button1);
    D().PressKey(Key::Enter);
    D().PressKey(Key::Space);
    ClickOn(form->Edit1);
    D().PressKey(Key::Character, 'y');
    // Nothing happening cannot be waited for, so the events get a fixed time to bring a wrong key
    // or press before the checks.
    D().RunEvents(200);
    EXPECT_EQ(form->Edit1->Text(), "");
    EXPECT_EQ(form->clicks1, 0);

    state.set(*form->Edit1, true);
    state.set(*form->Button1, true);
    ClickOn(form->Button1);
    EXPECT_TRUE(D().WaitFor([&] { return form->clicks1 == 1; }, kWaitMs)) << "it can be pressed again";
    // The next state's check expects the count to start from 0.
    form->clicks1 = 0;
  }
}

TEST_F(InputCase, TabWalksTheStoredOrderPassingOverWhatCannotTakeTheFocus) {
  TTestForm* form = ShowTestForm();
  struct Row {
    const char* name;
    TControl* off;
    bool disable;
    // The controls Tab should reach from Button1, in turn, ending on Button1 again as the walk
    // wraps round.
    std::vector<TControl*> forward;
  };
  const Row rows[] = {
      {"all can take it", nullptr, false, {form->Edit1, form->Edit2, form->Button2, form->Button1}},
      {"Edit2 disabled", form->Edit2, true, {form->Edit1, form->Button2, form->Button1}},
      {"Button2 hidden", form->Button2, false, {form->Edit1, form->Edit2, form->Button1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetOff(row.off, row.disable, false);
    ClickOn(form->Button1);
    form->clicks1 = 0;
    ASSERT_TRUE(D().WaitFor([&] { return P().GetFocus() == form->Button1->Handle(); }, kWaitMs));
    for (TControl* next : row.forward) {
      D().PressKey(Key::Tab);
      EXPECT_TRUE(D().WaitFor([&] { return P().GetFocus() == next->Handle(); }, kWaitMs))
          << "Tab to " << next->Name;
    }
    // The focus is now on Button1, the last entry, so the way back starts one before it: with
    // Edit2 disabled, Button2 and then Edit1.
    for (auto it = row.forward.rbegin() + 1; it != row.forward.rend(); ++it) {
      D().PressKey(Key::ShiftTab);
      EXPECT_TRUE(D().WaitFor([&] { return P().GetFocus() == (*it)->Handle(); }, kWaitMs))
          << "Shift+Tab to " << (*it)->Name;
    }
    SetOff(row.off, row.disable, true);
  }
}

}  // namespace
}  // namespace conformance
