// The application object: title, main form, message loop and the error box.
#include "Application.h"

#include "Form.h"

TApplication* Application = nullptr;

String ErrorBoxText(const String& message) {
  // Compare as unsigned: every character beyond ASCII comes after ".".
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

TApplication::TApplication(std::unique_ptr<ui::Platform> platform)
    : TComponent(nullptr), platform_(std::move(platform)) {
  platform_->SetExceptionHandler([this](std::exception_ptr error) { HandleException(error); });
}

TApplication::~TApplication() {
  // The forms need the platform while they are destroyed.
  DestroyComponents();
  platform_->SetExceptionHandler(nullptr);
}

void TApplication::SetTitle(String title) {
  title_ = std::move(title);
  platform_->SetApplicationTitle(title_);
}

void TApplication::Run() {
  if (!mainForm_) return;
  mainForm_->Show();
  if (!terminated_) platform_->RunMessageLoop();
}

void TApplication::Terminate() {
  terminated_ = true;
  platform_->Quit();
}

void TApplication::HandleException(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    ShowException(e.Message());
  } catch (const std::exception& e) {
    ShowException(e.what());
  } catch (...) {
    ShowException("Unknown exception");
  }
}

void TApplication::ShowException(const String& message) {
  constexpr unsigned kErrorIconOnly = 0x10;
  platform_->ShowMessageBox(0, ErrorBoxText(message), title_, kErrorIconOnly);
}
