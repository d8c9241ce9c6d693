// Brings up the application object on the platform this build runs on,
// before the program's entry runs, so that `Application` is there for it.
#include "Application.h"

namespace {

struct Startup {
  Startup() {
    static TApplication application(ui::CreatePlatform());
    Application = &application;
  }
} startup;

}  // namespace
