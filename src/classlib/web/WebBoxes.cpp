// WebPlatform: modal boxes as the page's dialogs. A page cannot wait inside
// a handler, so a box opens and the call returns; the page reports its close
// later. While a box is open the windows take no input (the page makes them
// inert) and have no activation; the form that had it gets it back when the
// last box closes, and with it its focus.
#include "WebPage.h"
#include "WebPlatform.h"
#include "../platform/LineBreaks.h"

namespace ui {

void WebPlatform::DoOpenBox(Handle owner, const std::string& text, const std::string& caption,
                            BoxStyle style, BoxClosed closed) {
  (void)owner;  // every box is modal to the whole page
  if (quit_) return;
  const int id = nextBox_++;
  if (boxes_.empty() && active_) {
    activeAfterBoxes_ = active_;
    Deactivate();
  }
  boxes_[id] = std::move(closed);
  velmora_page_open_box(id, caption.c_str(), OneLineFeedPerBreak(text).c_str(), static_cast<int>(style.icon),
                        static_cast<int>(style.buttons));
}

void WebPlatform::PageBoxClosed(int id, int button) {
  auto it = boxes_.find(id);
  if (it == boxes_.end()) return;
  BoxClosed closed = std::move(it->second);
  boxes_.erase(it);
  if (boxes_.empty() && activeAfterBoxes_) {
    // The last box gives the activation back, as a system gives it to the
    // window under it; a form the program keeps disabled waits for it.
    const Handle form = activeAfterBoxes_;
    activeAfterBoxes_ = 0;
    Dispatch([this, form] { Activate(form); });
  }
  static const BoxResult kResults[] = {BoxResult::Ok, BoxResult::Cancel, BoxResult::Yes,
                                       BoxResult::No};
  // As the page numbers the buttons; anything else is taken as OK.
  const BoxResult result = button >= 0 && button < 4 ? kResults[button] : BoxResult::Ok;
  if (closed) closed(result);  // it dispatches itself
}

}  // namespace ui
