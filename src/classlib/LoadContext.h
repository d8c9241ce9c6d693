// What a component needs from its form while the loader builds it: the
// window to create its own in, and the handlers that stored events name.
#pragma once

#include <functional>

#include "Component.h"
#include "platform/Platform.h"

struct LoadContext {
  ui::Handle parent = 0;  // the form's window
  int pixelsPerInch = 96;  // the screen's, which the stored places and sizes scale to
  // The handler a stored event names; an unknown name raises Exception.
  std::function<TNotifyEvent(const char* name)> Handler;
};
