// The application object: title, main form, event loop and the error box.
#include "Application.h"

#include <exception>
#include <memory>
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
  OpenBox(0, ErrorBoxText(message), title_, BoxStyleOf(kErrorBoxType));
}

bool TApplication::OwnsForm(const TForm* form) const {
  for (const TComponent* component : Components())
    if (component == form) return true;
  return false;
}

void TApplication::OpenBox(ui::Handle owner, const String& text, const String& caption,
                           ui::BoxStyle style, std::function<void(ui::BoxResult)> closed) {
  auto done = [closed = std::move(closed)](ui::BoxResult result) {
    if (closed) closed(result);
  };
  if (owner) return platform_->OpenBox(owner, text, caption, style, std::move(done));
  // Whatever happens to the box, every form disabled for it is enabled again:
  // when it closes, when it cannot be opened, and when disabling the forms
  // fails part of the way.
  auto disabled = std::make_shared<std::vector<TForm*>>();
  ui::Handle active = 0;
  // Runs when the box closes, which may be long after this call returned:
  // a form may have been closed, or destroyed, meanwhile. One form that
  // cannot be enabled keeps none of the others disabled.
  auto restore = [this, disabled](ui::Handle wasActive) {
    std::exception_ptr failure;
    for (TForm* form : *disabled) try {
        if (OwnsForm(form) && form->Handle()) form->Enabled = true;
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    for (TForm* form : *disabled)
      if (wasActive && OwnsForm(form) && form->Handle() == wasActive) platform_->Activate(wasActive);
    disabled->clear();
    if (failure) std::rethrow_exception(failure);
  };
  try {
    for (TComponent* component : Components()) {
      auto* form = dynamic_cast<TForm*>(component);
      if (form && form->Handle() && form->Visible && form->Enabled) {
        disabled->push_back(form);  // first, so that every form disabled is enabled again
        form->Enabled = false;
      }
    }
    active = platform_->ActiveForm();
    platform_->OpenBox(0, text, caption, style,
                       [restore, done, wasActive = active](ui::BoxResult result) {
                         restore(wasActive);
                         done(result);
                       });
  } catch (...) {
    // No box opened; the failure that says why is the one reported.
    try {
      restore(active);
    } catch (...) {
    }
    throw;
  }
}
