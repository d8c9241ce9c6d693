// Brings up the application object on the Windows platform before the
// program's entry runs, so that `Application` is there for it.
#include "Application.h"
#include "Win32Platform.h"

namespace {

struct Startup {
  Startup() {
    static TApplication application(std::make_unique<ui::Win32Platform>());
    Application = &application;
  }
} startup;

}  // namespace
