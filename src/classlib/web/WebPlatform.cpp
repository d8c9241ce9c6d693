// WebPlatform: the application's side (title, the events' end), the clocks,
// the theme's colours and the handles.
#include "WebPlatform.h"

#include <emscripten.h>

#include "WebPage.h"

namespace ui {

namespace {

WebPlatform* current = nullptr;

}  // namespace

std::unique_ptr<Platform> CreatePlatform() { return std::make_unique<WebPlatform>(); }

WebPlatform::WebPlatform() { current = this; }

WebPlatform::~WebPlatform() {
  if (current == this) current = nullptr;
  // Nothing of a platform outlives it on the page: a next one starts afresh
  // (handles, boxes and timers are numbered again from 1).
  velmora_page_reset();
}

WebPlatform* WebPlatform::Current() { return current; }

int WebPlatform::PixelsPerInch() {
  const int ppi = velmora_page_pixels_per_inch();
  return ppi > 0 ? ppi : 96;
}

void WebPlatform::SetApplicationTitle(const std::string& title) {
  velmora_page_set_title(title.c_str());
}

// The page runs the events: start-up returns, and they go on after it. What
// start-up drew goes on the page now, as an event's pixels do when it returns.
void WebPlatform::RunEventLoop() { FlushPixels(); }

void WebPlatform::Quit() {
  if (quit_) return;
  quit_ = true;
  // Nothing ticks once the program is over.
  for (const auto& [id, listener] : timers_) velmora_page_stop_timer(id);
  timers_.clear();
  timerOf_.clear();
  boxes_.clear();
  velmora_page_events_over();
}

WebNode* WebPlatform::Node(Handle window) {
  if (window == 0 || window > nodes_.size()) return nullptr;
  WebNode* node = nodes_[window - 1].get();
  return node->alive ? node : nullptr;
}

WebForm* WebPlatform::Form(Handle window) {
  WebNode* node = Node(window);
  return node && node->kind == WebNode::Kind::Form ? static_cast<WebForm*>(node) : nullptr;
}

Rgb WebPlatform::SystemColorValue(SystemColor color) {
  // The page's own fixed theme (velmora.css draws the controls in it).
  switch (color) {
    case SystemColor::WindowText: return 0x000000;
    case SystemColor::Window: return 0xFFFFFF;
    case SystemColor::ButtonFace: return 0xC8D0D4;
    case SystemColor::ButtonText: return 0x000000;
  }
  return 0;
}

bool WebPlatform::ReadPreciseCounter(std::uint64_t& value) {
  // Milliseconds with a fraction (as fine as the browser allows), as nanoseconds.
  value = static_cast<std::uint64_t>(emscripten_get_now() * 1e6);
  return true;
}

std::uint32_t WebPlatform::MillisecondsSinceBoot() {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(emscripten_get_now()));
}

}  // namespace ui
