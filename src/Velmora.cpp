// Velmora: a window that fills with snow. Start-up: the application object,
// its title, the main form, and the message loop until the form is closed.
#include "Unit1.h"

int main() {
  try {
    Application->Initialize();
    Application->Title = "Velmora 1.0";
    Application->CreateForm(Form1);
    Application->Run();
  } catch (const std::exception& e) {
    Application->ShowException(e.what());
  }
  return 0;
}
