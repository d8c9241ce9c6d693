// What the page tells the program: each call starts from an event of the
// page of its own (a click, a key, a timer, a resize) and runs to its end.
// The page names windows, boxes and timers by id only; every id is looked up
// before it is used, so a stale or made-up one reaches nothing.
#include <emscripten.h>

#include "WebPlatform.h"

namespace {

template <typename F>
void WithPlatform(F&& call) {
  if (ui::WebPlatform* platform = ui::WebPlatform::Current()) call(*platform);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void velmora_clicked(int window) {
  WithPlatform([=](ui::WebPlatform& p) { p.PageClicked(window); });
}

EMSCRIPTEN_KEEPALIVE void velmora_close_asked(int form) {
  WithPlatform([=](ui::WebPlatform& p) { p.PageCloseAsked(form); });
}

EMSCRIPTEN_KEEPALIVE void velmora_resized(int form) {
  WithPlatform([=](ui::WebPlatform& p) { p.PageResized(form); });
}

EMSCRIPTEN_KEEPALIVE void velmora_pressed(int form) {
  WithPlatform([=](ui::WebPlatform& p) { p.PagePressed(form); });
}

EMSCRIPTEN_KEEPALIVE void velmora_page_left() {
  WithPlatform([](ui::WebPlatform& p) { p.PageLeft(); });
}

EMSCRIPTEN_KEEPALIVE void velmora_page_back() {
  WithPlatform([](ui::WebPlatform& p) { p.PageBack(); });
}

EMSCRIPTEN_KEEPALIVE void velmora_timer(int timer) {
  WithPlatform([=](ui::WebPlatform& p) { p.PageTimer(timer); });
}

EMSCRIPTEN_KEEPALIVE void velmora_box_closed(int box, int button) {
  WithPlatform([=](ui::WebPlatform& p) { p.PageBoxClosed(box, button); });
}

}  // extern "C"
