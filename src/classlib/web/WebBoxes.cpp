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

BoxResult WebPlatform::RunModalBox(Handle owner, const std::string& text, const std::string& caption,
                                   BoxStyle style) {
  (void)owner;  // every box is modal to the whole page
  if (quit_) return BoxResult::Ok;
  const int id = nextBox_++;
  if (boxes_.empty() && active_) {
    activeAfterBoxes_ = active_;
    Deactivate();
  }
  boxes_[id] = OpenBox{style};
  velmora_page_open_box(id, caption.c_str(), LineBreaks(text).c_str(), static_cast<int>(style.icon),
                        static_cast<int>(style.buttons));
  // The box is still open: the program cannot learn which button closes it.
  return BoxResult::Ok;
}

void WebPlatform::PageBoxClosed(int id, int button) {
  auto it = boxes_.find(id);
  if (it == boxes_.end()) return;
  (void)button;
  boxes_.erase(it);
  Dispatch([this] {
    if (!boxes_.empty() || !activeAfterBoxes_) return;
    const Handle form = activeAfterBoxes_;
    activeAfterBoxes_ = 0;
    Activate(form);
  });
}

}  // namespace ui
