// The frame every backend gives a form: its stored bounds are the outer
// frame, and the client area is what the 4-pixel border and the 19-pixel
// caption leave, as the seam reports it and as the screen shows it.
#include "Fixture.h"
#include "platform/Frame.h"

namespace conformance {
namespace {

class FrameCase : public ConformanceTest {};

TEST_F(FrameCase, TheClientAreaIsTheOuterBoundsLessTheFrame) {
  const struct {
    const char* name;
    ui::Rect bounds;
    ui::Size client;
  } kCases[] = {
      {"169 by 143", {40, 40, 169, 143}, {161, 116}},
      {"wider than high", {60, 50, 300, 120}, {292, 93}},
      {"higher than wide", {80, 60, 130, 260}, {122, 233}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(ui::ClientSizeOf(c.bounds), c.client);
    Probe probe;
    const ui::Handle form = ShowBareForm(c.bounds, 0x000000, probe);
    EXPECT_TRUE(D().WaitFor([&] { return P().GetClientSize(form) == c.client; }, kWaitMs))
        << "got " << P().GetClientSize(form).width << "x" << P().GetClientSize(form).height;
    EXPECT_EQ(D().Capture(form).size(), static_cast<std::size_t>(c.client.width) * c.client.height)
        << "the screen shows a client area of that size";
    P().Destroy(form);
    bareForms_.clear();
  }
}

}  // namespace
}  // namespace conformance
