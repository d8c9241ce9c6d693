// HeadlessPlatform: the desktop's sounds, recorded with the virtual time they
// were asked for.
#include "HeadlessPlatform.h"

namespace ui {

void HeadlessPlatform::PlaySound(Sound sound) { sounds_.push_back({sound, now_}); }

}  // namespace ui
