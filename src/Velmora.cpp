// Velmora: a window that fills with snow. Start-up: the application object,
// its title, the main form, and the event loop until the form is closed.
#include "Unit1.h"

int main() {
  try {
    Application->Initialize();
    Application->Title = "Velmora 1.0";
    Application->CreateForm(Form1);
    Application->Run();
  } catch (...) {
    // The program could not start: say why, and say so to whoever started it.
    Application->HandleException(std::current_exception());
    return 1;
  }
  return 0;
}
