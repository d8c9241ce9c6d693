// WebPlatform: the desktop's sounds. A page has none of the system's, so the
// page makes its own short tone for each (page/velmora-page.js).
#include "WebPage.h"
#include "WebPlatform.h"

namespace ui {

void WebPlatform::PlaySound(Sound sound) {
  if (!quit_) velmora_page_beep(static_cast<int>(sound));
}

}  // namespace ui
