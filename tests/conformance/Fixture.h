// The conformance suite's fixture: a fresh application on the driver's
// backend for every case, a listener that counts what the backend tells it,
// bare forms made on the seam, and a small form of the library's with two
// entries and two buttons, built from the suite's own layout.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Classlib.h"
#include "Driver.h"

namespace conformance {

// What the backend told one form or timer.
class Probe : public ui::Listener {
 public:
  int clicks = 0, ticks = 0, activations = 0, closes = 0;
  std::vector<ui::Size> sizes;
  std::function<void()> onTick;
  void Clicked() override { ++clicks; }
  void TimerFired() override {
    ++ticks;
    if (onTick) onTick();
  }
  void Closed() override { ++closes; }
  void Resized(ui::Size client) override { sizes.push_back(client); }
  void Activated() override { ++activations; }
};

// The library's form the input, focus and box cases run on. Tab order:
// Button1, Edit1, Edit2, Button2 (not the order of creation).
class TTestForm : public TForm {
 public:
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TEdit* Edit1 = nullptr;
  TEdit* Edit2 = nullptr;
  int clicks1 = 0, clicks2 = 0;
  void Button1Click(TObject*) { ++clicks1; }
  void Button2Click(TObject*) { ++clicks2; }
  explicit TTestForm(TComponent* owner);
};

class ConformanceTest : public ::testing::Test {
 protected:
  static constexpr int kWaitMs = 3000;  // the bound of every wait for the system

  void SetUp() override;
  void TearDown() override;

  Driver& D() { return TheDriver(); }
  ui::Platform& P() { return app->Platform(); }

  // A form made on the seam alone, shown in its normal state and active.
  ui::Handle ShowBareForm(const ui::Rect& bounds, ui::Rgb color, Probe& probe);
  // The library's test form, shown and active, its first control focused.
  TTestForm* ShowTestForm();
  // Runs step inside one event of the backend (a timer's tick), as a handler runs.
  void InEvent(const std::function<void()>& step);
  // Presses the mouse in the middle of a control.
  void ClickOn(TControl* control);

  std::unique_ptr<TApplication> app;
  std::vector<ui::Handle> bareForms_;
};

}  // namespace conformance
