// PixelBatch: sizing and clearing the held-back pixels.
#include "PixelBatch.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ui {

PixelBatch& PixelBatch::Unbatched() {
  static PixelBatch none;  // nothing adds to it, so Set never takes a colour
  return none;
}

namespace {

// Reads four words at a time: a mask is mostly read to find where its pixels are.
std::uint64_t FourWords(const std::uint16_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

void PixelBatch::Add(int x, int y, std::uint32_t color) {
  if (static_cast<unsigned>(x) >= static_cast<unsigned>(width_) ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(height_))
    return;
  // Another colour comes only once the batch is drawn: it lists again.
  if (color != color_) {
    if (!Listed()) StartListing();
    color_ = color;
  }
  Set(x, y);
  if (count_ < kListLimit) {
    points_[count_++] = {static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)};
    top_ = std::min<long>(top_, y);
    bottom_ = std::max<long>(bottom_, y + 1);
  } else if (count_ == kListLimit) {
    // Past the list: drawn from the mask, and the canvas sets the rest.
    count_ = kListLimit + 1;
    inline_ = color_;
  }
}

void PixelBatch::StartListing() {
  top_ = LONG_MAX;
  bottom_ = 0;
  count_ = 0;
  inline_ = kNoColor;
}

long PixelBatch::FirstRowSet() const {
  const std::uint16_t* words = bits_.data();
  const std::size_t n = bits_.size();
  std::size_t i = 0;
  while (i + 4 <= n && !FourWords(words + i)) i += 4;
  while (i < n && !words[i]) ++i;
  return i == n ? height_ : static_cast<long>(i / stride_);
}

long PixelBatch::LastRowSet() const {
  const std::uint16_t* words = bits_.data();
  std::size_t end = bits_.size();  // the words from here on are 0
  while (end >= 4 && !FourWords(words + end - 4)) end -= 4;
  while (end > 0 && !words[end - 1]) --end;
  return end == 0 ? -1 : static_cast<long>((end - 1) / stride_);
}

void PixelBatch::Resize(int width, int height) {
  width_ = std::clamp(width, 0, 0xFFFF);
  height_ = std::clamp(height, 0, 0xFFFF);
  // 1-bit bitmaps take rows of whole 16-bit words.
  stride_ = (static_cast<std::size_t>(width_) + 15) / 16;
  bits_.assign(stride_ * static_cast<std::size_t>(height_), 0);
  bits_.shrink_to_fit();
  StartListing();
}

void PixelBatch::Clear() {
  if (Listed()) {
    for (unsigned long i = 0; i < count_; ++i) {
      const Point& p = points_[static_cast<std::size_t>(i)];
      bits_[static_cast<std::size_t>(p.y) * stride_ + (static_cast<unsigned>(p.x) >> 4)] = 0;
    }
    StartListing();
    return;
  }
  const long top = FirstRowSet(), bottom = LastRowSet() + 1;
  if (top >= bottom) return;  // none: it stays open to the canvas
  const auto first = bits_.begin() + top * static_cast<long>(stride_);
  const auto last = bits_.begin() + bottom * static_cast<long>(stride_);
  // As many as the list holds, or fewer: the next batch is listed again.
  std::size_t pixels = 0;
  for (auto w = first; w != last && pixels <= kListLimit; ++w) pixels += std::popcount(*w);
  std::fill(first, last, 0);
  if (pixels <= kListLimit) StartListing();
}

}  // namespace ui
