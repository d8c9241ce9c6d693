// A form's show state while the system catches up: GetShowState answers the
// state asked for last from the moment it was asked, and the system's own
// answer once it has caught up.
#include "Fixture.h"

namespace conformance {
namespace {

class ShowStateCase : public ConformanceTest {};

TEST_F(ShowStateCase, TheStateAskedForIsAnsweredWhileTheSystemCatchesUp) {
  Probe probe;
  const ui::Handle form = ShowBareForm({40, 40, 169, 143}, 0, probe);
  const ui::Size normal = P().GetClientSize(form);
  for (const ui::ShowState state : {ui::ShowState::Maximized, ui::ShowState::Normal}) {
    SCOPED_TRACE(state == ui::ShowState::Maximized ? "maximized" : "normal again");
    D().DelayShowStates(true);
    P().SetShowState(form, state);
    EXPECT_EQ(P().GetShowState(form), state) << "at once";
    const bool sized = D().WaitFor(
        [&] { return (P().GetClientSize(form) == normal) == (state == ui::ShowState::Normal); }, kWaitMs);
    D().DelayShowStates(false);
    EXPECT_TRUE(sized) << "the system took the state";
    EXPECT_EQ(P().GetShowState(form), state) << "once the system has caught up";
  }
}

}  // namespace
}  // namespace conformance
