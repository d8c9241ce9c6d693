// FltkPlatform: the desktop's sounds. X has one, the bell, for every kind.
#include "FltkPlatform.h"

namespace ui {

void FltkPlatform::PlaySound(Sound sound) {
  (void)sound;  // X has one alert
  Open();
  XBell(fl_display, 0);
  XFlush(fl_display);
}

}  // namespace ui
