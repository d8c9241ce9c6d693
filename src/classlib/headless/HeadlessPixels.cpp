// HeadlessPlatform: the client area's pixels, the batches held until the
// event ends, the pixels drawn at once, and reading them back.
#include "HeadlessPlatform.h"

#include <algorithm>

namespace ui {

void HeadlessPlatform::Repaint(Handle form) {
  Window& w = Get(form);
  std::fill(w.pixels.begin(), w.pixels.end(), ColorValue(w.color));
}

PixelBatch* HeadlessPlatform::DoPixelBatchOf(Handle form) noexcept {
  auto it = batches_.find(form);
  return it == batches_.end() ? nullptr : it->second.get();
}

void HeadlessPlatform::DoDrawHeldPixels(Handle form) noexcept {
  auto it = batches_.find(form);
  if (it == batches_.end() || it->second->Empty()) return;
  PixelBatch& batch = *it->second;
  const Rgb color = batch.Color();
  screenLog_.push_back({Shown::Pixels, form});
  if (batch.Listed()) {
    for (const PixelBatch::Point* p = batch.ListBegin(); p != batch.ListEnd(); ++p)
      Draw(form, p->x, p->y, color);
  } else {
    for (long y = batch.Top(); y < batch.Bottom(); ++y)
      for (int x = 0; x < batch.Width(); ++x)
        if (batch.PixelAt(x, static_cast<int>(y))) Draw(form, x, static_cast<int>(y), color);
  }
  batch.Clear();  // nothing of the pixels is kept past the event
}

void HeadlessPlatform::DoDrawAllHeldPixels() noexcept {
  for (const auto& [form, batch] : batches_) DoDrawHeldPixels(form);
}

void HeadlessPlatform::DoSetPixel(Handle form, int x, int y, Rgb color) noexcept {
  // A window that is gone takes no pixel, as on the systems: nothing is drawn.
  if (form == 0 || form > windows_.size() || !windows_[form - 1].alive) return;
  screenLog_.push_back({Shown::Pixels, form});
  Draw(form, x, y, color);
}

void HeadlessPlatform::Draw(Handle form, int x, int y, Rgb color) {
  Window& w = windows_[form - 1];
  pixelWrites_.push_back({x, y, color});
  if (x < 0 || y < 0 || x >= w.client.width || y >= w.client.height) return;
  // Child controls are clipped out of the form's drawing.
  for (const Window& c : windows_) {
    const Rect& r = c.bounds;
    if (c.alive && c.parent == form && c.visible && x >= r.left && x < r.left + r.width &&
        y >= r.top && y < r.top + r.height)
      return;
  }
  w.pixels[static_cast<std::size_t>(y) * w.client.width + x] = color;
}

Rgb HeadlessPlatform::DoGetPixel(Handle form, int x, int y) {
  const Window& w = Get(form);
  if (x < 0 || y < 0 || x >= w.client.width || y >= w.client.height) return 0xFFFFFFFF;
  return w.pixels[static_cast<std::size_t>(y) * w.client.width + x];
}

std::size_t HeadlessPlatform::CountPixels(Handle form, Rgb color) const {
  const Window& w = Get(form);
  return static_cast<std::size_t>(std::count(w.pixels.begin(), w.pixels.end(), color));
}

}  // namespace ui
