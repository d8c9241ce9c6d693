// HeadlessPlatform: the windows kept in memory and their handles, the platform
// the unit tests run on, and the theme colours a test sets.
#include "HeadlessPlatform.h"

#include <memory>
#include <stdexcept>

namespace ui {

// Turns handles into windows: both overloads of Get share one check, which throws for 0, for a
// handle past the end and for a window already destroyed. NewWindow appends to the list, and its
// callers fill in the rest. A colour is looked up in the theme map only when it is a system
// colour.
HeadlessPlatform::Window& HeadlessPlatform::Get(Handle window) {
  return const_cast<Window&>(static_cast<const HeadlessPlatform*>(this)->Get(window));
}

const HeadlessPlatform::Window& HeadlessPlatform::Get(Handle window) const {
  if (window == 0 || window > windows_.size() || !windows_[window - 1].alive)
    throw std::logic_error("headless: no window with handle " + std::to_string(window));
  return windows_[window - 1];
}

const HeadlessPlatform::Window& HeadlessPlatform::Info(Handle window) const { return Get(window); }

HeadlessPlatform::Window& HeadlessPlatform::NewWindow(const std::string& text, Rect bounds,
                                                     Listener* listener) {
  // Growing the vector can move the windows, so a Window& taken before this call must not be used
  // after it.
  windows_.emplace_back();
  Window& w = windows_.back();
  w.text = text;
  w.bounds = bounds;
  w.listener = listener;
  return w;
}

std::unique_ptr<Platform> CreatePlatform() { return std::make_unique<HeadlessPlatform>(); }

Rgb HeadlessPlatform::SystemColorValue(SystemColor color) {
  auto it = theme_.find(color);
  if (it == theme_.end()) throw std::logic_error("headless: the test set no value for a theme colour");
  return it->second;
}

Rgb HeadlessPlatform::ColorValue(const ColorDesc& color) {
  return color.isSystem ? SystemColorValue(color.system) : color.rgb;
}

}  // namespace ui
