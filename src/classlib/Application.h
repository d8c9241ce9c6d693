// TApplication: the program's application object. It owns the platform and
// the forms, runs the event loop and shows the error box for any exception
// that escapes an event handler.
#pragma once

#include <exception>
#include <functional>
#include <memory>

#include "Component.h"
#include "Form.h"
#include "Property.h"
#include "platform/Platform.h"

class TApplication : public TComponent {
  String GetTitle() const { return title_; }
  void SetTitle(String title);

 public:
  explicit TApplication(std::unique_ptr<ui::Platform> platform);
  ~TApplication() override;

  Property<TApplication, String, &TApplication::GetTitle, &TApplication::SetTitle> Title{this};

  void Initialize() {}

  // Creates a form owned by the application; the first one becomes the main form.
  template <typename T>
  void CreateForm(T*& reference) {
    T* form = new T(this);
    reference = form;
    form->OnWindowClosed = [this](TForm& closed) { FormClosed(closed); };
    if (!mainForm_) mainForm_ = form;
  }

  // Shows the main form and handles events until the application terminates;
  // where the system runs the events itself it returns at once, and the
  // events go on after it.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }

  // The default reporting of an exception that escaped an event handler;
  // nothing leaves it, not even a failure to show the box.
  void HandleException(std::exception_ptr error) noexcept;
  // The application error box: the message, with "." added when its last
  // character comes after "." in code order, under the application title.
  // Where the system cannot wait, it returns while the box is still open.
  void ShowException(const String& message);

  // Opens a modal box owned by a form, or by the application when owner is
  // 0: then every other visible and enabled form waits while it is open, and
  // when it closes they are enabled again and the form that was active is
  // active again. closed, when given, runs once after that with the button
  // that closed the box: before OpenBox returns on a desktop, later where
  // the system cannot wait inside a handler.
  void OpenBox(ui::Handle owner, const String& text, const String& caption, ui::BoxStyle style,
               std::function<void(ui::BoxResult)> closed = {});

  TForm* MainForm() const { return mainForm_; }

 private:
  void FormClosed(TForm& form);
  // Whether the form is still one of the application's (not destroyed).
  bool OwnsForm(const TForm* form) const;

  std::unique_ptr<ui::Platform> platform_;
  String title_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
};

extern TApplication* Application;

// The text the error box shows for an exception's message.
String ErrorBoxText(const String& message);
