// WebPlatform: timers, as the page's intervals. Each start takes a new id,
// so a tick of a timer stopped meanwhile finds nothing; a tick runs between
// the page's other events, a box open or not.
#include "WebPage.h"
#include "WebPlatform.h"

namespace ui {

bool WebPlatform::DoStartTimer(Listener* listener, std::uint32_t milliseconds) {
  if (quit_) return true;  // the program is over: nothing ticks any more
  const int id = nextTimer_++;
  timerOf_[listener] = id;
  timers_[id] = listener;
  velmora_page_start_timer(id, milliseconds);
  return true;
}

void WebPlatform::StopTimer(Listener* listener) {
  auto it = timerOf_.find(listener);
  if (it == timerOf_.end()) return;
  velmora_page_stop_timer(it->second);
  timers_.erase(it->second);
  timerOf_.erase(it);
}

void WebPlatform::PageTimer(int id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  Listener* listener = it->second;
  Dispatch([listener] { listener->TimerFired(); });
}

}  // namespace ui
