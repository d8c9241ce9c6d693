// The application object: title, main form, event loop and the error box.
#include "Application.h"

#include <vector>

#include "BoxTypes.h"
#include "Random.h"

TApplication* Application = nullptr;

namespace {

// What the error box shows: a stop sign and one OK button.
constexpr unsigned kErrorBoxType = kBoxOk | kBoxIconError;

}  // namespace

String ErrorBoxText(const String& message) {
  // Compare as unsigned: every character beyond ASCII comes after ".".
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

TApplication::TApplication(std::unique_ptr<ui::Platform> platform)
    : TComponent(nullptr), platform_(std::move(platform)) {
  RunOn(*platform_);
  AttachRandomClock(platform_.get());
  platform_->SetExceptionHandler([this](std::exception_ptr error) { HandleException(error); });
}

TApplication::~TApplication() {
  // The forms need the platform while they are destroyed.
  DestroyComponents();
  platform_->SetExceptionHandler(nullptr);
  AttachRandomClock(nullptr);
}

void TApplication::SetTitle(String title) {
  title_ = std::move(title);
  platform_->SetApplicationTitle(title_);
}

void TApplication::Run() {
  if (!mainForm_) return;
  mainForm_->Show();
  if (!terminated_) platform_->RunEventLoop();
}

void TApplication::Terminate() {
  terminated_ = true;
  platform_->Quit();
}

void TApplication::FormClosed(TForm& form) {
  if (&form == mainForm_) Terminate();
}

void TApplication::HandleException(std::exception_ptr error) noexcept {
  try {
    try {
      std::rethrow_exception(error);
    } catch (const Exception& e) {
      ShowException(e.Message());
    } catch (const std::exception& e) {
      ShowException(e.what());
    } catch (...) {
      ShowException("Unknown exception");
    }
  } catch (...) {
    // The box itself could not be shown; nothing is left that could report it.
  }
}

void TApplication::ShowException(const String& message) {
  RunBox(0, ErrorBoxText(message), title_, BoxStyleOf(kErrorBoxType));
}

ui::BoxResult TApplication::RunBox(ui::Handle owner, const String& text, const String& caption,
                                   ui::BoxStyle style) {
  if (owner) return platform_->RunModalBox(owner, text, caption, style);
  std::vector<TForm*> disabled;
  for (TComponent* component : Components()) {
    auto* form = dynamic_cast<TForm*>(component);
    if (form && form->Handle() && form->Visible && form->Enabled) {
      disabled.push_back(form);  // first, so that every form disabled is enabled again
      form->Enabled = false;
    }
  }
  const ui::Handle active = platform_->ActiveForm();
  auto restore = [&] {
    // A form may have been closed while the box was open.
    for (TForm* form : disabled)
      if (form->Handle()) form->Enabled = true;
    for (TForm* form : disabled)
      if (active && form->Handle() == active) platform_->Activate(active);
  };
  ui::BoxResult result;
  try {
    result = platform_->RunModalBox(0, text, caption, style);
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return result;
}
