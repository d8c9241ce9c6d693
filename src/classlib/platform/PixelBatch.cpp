// PixelBatch: sizing and clearing the held-back pixels.
#include "PixelBatch.h"

#include <algorithm>

namespace ui {

PixelBatch& PixelBatch::Unbatched() {
  static PixelBatch none = [] {
    PixelBatch batch;
    batch.color_ = ~std::uint64_t{0};
    return batch;
  }();
  return none;
}

void PixelBatch::Resize(int width, int height) {
  width_ = std::clamp(width, 0, 0xFFFF);
  height_ = std::clamp(height, 0, 0xFFFF);
  // 1-bit bitmaps take rows of whole 16-bit words.
  stride_ = (static_cast<std::size_t>(width_) + 15) / 16;
  bits_.assign(stride_ * static_cast<std::size_t>(height_), 0);
  bits_.shrink_to_fit();
  top_ = LONG_MAX;
  bottom_ = 0;
  count_ = 0;
}

void PixelBatch::Clear() {
  if (Empty()) return;
  if (Listed()) {
    for (unsigned long i = 0; i < count_; ++i) {
      const Point& p = points_[static_cast<std::size_t>(i)];
      bits_[static_cast<std::size_t>(p.y) * stride_ + (static_cast<unsigned>(p.x) >> 4)] = 0;
    }
  } else {
    std::fill(bits_.begin() + top_ * static_cast<long>(stride_),
              bits_.begin() + bottom_ * static_cast<long>(stride_), 0);
  }
  top_ = LONG_MAX;
  bottom_ = 0;
  count_ = 0;
}

}  // namespace ui
