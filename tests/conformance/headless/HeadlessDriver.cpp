// The conformance suite's driver for the headless backend: the user's input
// through the backend's own calls for it, its pixel buffer as the screen, its
// virtual clock as time, and its record of what reached the screen. Built
// twice: with boxes that close before OpenBox returns, as on a desktop, and
// (CONFORMANCE_BOXES_WAIT) with boxes that stay open after it, as where the
// system cannot wait.
#include "Driver.h"
#include "headless/HeadlessPlatform.h"

namespace conformance {
namespace {

using HP = ui::HeadlessPlatform;

#ifdef CONFORMANCE_BOXES_WAIT
constexpr bool kBoxesWait = true;
#else
constexpr bool kBoxesWait = false;
#endif

class HeadlessDriver final : public Driver {
 public:
  std::unique_ptr<ui::Platform> NewPlatform() override {
    auto platform = std::make_unique<HP>();
    hp_ = platform.get();
    hp_->SetThemeColor(ui::SystemColor::WindowText, 0x000000);
    hp_->SetThemeColor(ui::SystemColor::Window, 0xFFFFFF);
    hp_->SetThemeColor(ui::SystemColor::ButtonFace, 0xC0C0C0);
    hp_->SetThemeColor(ui::SystemColor::ButtonText, 0x000000);
    hp_->SetBoxesWait(kBoxesWait);
    hp_->onMessageBox = [this](const HP::MessageBoxCall&) {
      RunWhileOpen();
      return ui::BoxResult::Ok;
    };
    whileOpen_ = nullptr;
    return platform;
  }

  void Click(ui::Handle form, int x, int y) override { hp_->PressAt(form, x, y); }

  void PressKey(Key key, char character) override {
    static const HP::Key kKeys[] = {HP::Key::Tab, HP::Key::ShiftTab, HP::Key::Enter, HP::Key::Space,
                                    HP::Key::Character};
    hp_->PressKey(kKeys[static_cast<int>(key)], character);
  }

  void SwitchAway() override { hp_->SwitchAway(); }
  void SwitchBack(ui::Handle form) override { hp_->SwitchBack(form); }

  std::vector<ui::Rgb> Capture(ui::Handle form) override { return hp_->Info(form).pixels; }

  std::optional<std::vector<Shown>> TakeScreenLog() override {
    std::vector<Shown> log;
    for (const HP::Shown& s : hp_->ScreenLog())
      log.push_back({static_cast<Shown::What>(s.what), s.window});
    hp_->ClearScreenLog();
    return log;
  }

  void RunEvents(int milliseconds) override {
    Settle();
    hp_->Advance(static_cast<std::uint64_t>(milliseconds));
    Settle();
  }

  void Stall(int milliseconds) override { hp_->Stall(static_cast<std::uint64_t>(milliseconds)); }

  bool WaitFor(const std::function<bool()>& condition, int milliseconds) override {
    for (int waited = 0;; ++waited) {
      Settle();
      if (condition()) return true;
      if (waited >= milliseconds) return false;
      hp_->Advance(1);
    }
  }

  void WhileNextBoxIsOpen(std::function<void()> whileOpen) override {
    whileOpen_ = std::move(whileOpen);
  }

  void DelayShowStates(bool delay) override { hp_->SetShowStateLag(delay); }

 private:
  // The window manager catches up, and a box that waits is closed once the
  // case has looked at it.
  void Settle() {
    hp_->CatchUp();
    if (inBox_) return;  // the box the case is looking at stays open meanwhile
    while (hp_->OpenBoxes() > 0) {
      RunWhileOpen();
      hp_->CloseBox(ui::BoxResult::Ok);
    }
  }
  void RunWhileOpen() {
    auto whileOpen = std::move(whileOpen_);
    whileOpen_ = nullptr;
    if (!whileOpen) return;
    inBox_ = true;
    whileOpen();
    inBox_ = false;
  }

  HP* hp_ = nullptr;
  std::function<void()> whileOpen_;
  bool inBox_ = false;
};

}  // namespace

Driver& TheDriver() {
  static HeadlessDriver driver;
  return driver;
}

}  // namespace conformance
