// WebPlatform: modal boxes as the page's dialogs. A page cannot wait inside
// a handler, so a box opens and the call returns; the page reports its close
// later. While a box is open the windows take no input (the page makes them
// inert) and have no activation; the form that had it gets it back when the
// last box closes, and with it its focus.
#include "WebPage.h"
#include "WebPlatform.h"

namespace ui {

namespace {

// The program's line breaks are "\n", "\r\n" or "\n\r": each pair is one
// break, so no carriage return is left to show as a glyph.
std::string LineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r') {
      out += c;
      continue;
    }
    out += '\n';
    if (i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r') && text[i + 1] != c) ++i;
  }
  return out;
}

}  // namespace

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
  velmora_page_open_box(id, caption.c_str(), LineBreaks(text).c_str(), static_cast<int>(style.icon),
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
