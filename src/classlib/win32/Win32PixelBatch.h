// PixelBatch: the pixels that one event sets on a form, put on the screen
// together when the event returns. A few go out as single SetPixel calls on
// one device context; many are gathered in a 1-bit mask of the client area
// and drawn a band of rows at a time, each band one monochrome bitmap blitted
// with a raster operation that paints the colour where the mask is set and
// leaves every other pixel as it was.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace ui {

class PixelBatch {
 public:
  // Batches above this many pixels go through the mask.
  static constexpr std::size_t kDirectLimit = 4096;
  // Rows a band holds: bounds what the system allocates for one blit.
  static constexpr int kBandRows = 128;

  // clientWidth and clientHeight: the form's client size now.
  void Add(HWND window, int clientWidth, int clientHeight, int x, int y, COLORREF color) {
    if (window != window_ || color != color_ || clientWidth != width_ || clientHeight != height_)
      Start(window, clientWidth, clientHeight, color);
    // What lies outside the client area would be clipped away anyway.
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(width_) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(height_))
      return;
    if (masked_) {
      SetMaskBit(x, y);
    } else {
      points_.push_back({x, y});
      if (points_.size() > kDirectLimit) MoveToMask();
    }
  }
  // The common case, small enough to inline: a pixel of the batch's own
  // window and colour once the batch is a mask. False: call Add.
  bool AddToMask(HWND window, int x, int y, COLORREF color) {
    if (window != window_ || color != color_ || !masked_) return false;
    if (static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
        static_cast<unsigned>(y) < static_cast<unsigned>(height_))
      SetMaskBit(x, y);
    return true;
  }
  void Flush();
  // The memory the batch holds now, for the benchmark.
  std::size_t ScratchBytes() const {
    return points_.capacity() * sizeof(POINT) + mask_.capacity() * sizeof(std::uint16_t);
  }

 private:
  void Start(HWND window, int width, int height, COLORREF color);
  void MoveToMask();
  // The mask is 16-bit words in the monochrome bitmap's byte order: the
  // leftmost pixel in the top bit of the first byte. Words, not bytes, so that
  // the compiler knows a mask store changes nothing else it holds.
  void SetMaskBit(int x, int y) {
    mask_[static_cast<std::size_t>(y) * stride_ + (static_cast<unsigned>(x) >> 4)] |=
        static_cast<std::uint16_t>(1u << ((x & 15) ^ 7));
  }

  HWND window_ = nullptr;
  COLORREF color_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<POINT> points_;        // while the batch is small
  std::vector<std::uint16_t> mask_;  // once it is not: one bit a pixel, rows top-down
  std::size_t stride_ = 0;           // words a mask row
  bool masked_ = false;
};

}  // namespace ui
