// PixelMask: the white pixels that the running event has set on a form, one
// bit a client pixel, put on the screen together when the event returns. A
// few go out as SetPixel calls on one device context; many as monochrome
// bitmaps of 128 rows ORed onto the window, one BitBlt a band. Setting a
// pixel is inline and calls nothing, so the snowfall's loop stays tight.
#pragma once

#include <windows.h>

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

namespace ui {

class PixelMask {
 public:
  // Masks with more pixels set than this go out as bitmaps.
  static constexpr std::size_t kDirectLimit = 4096;
  // Rows a bitmap holds: bounds what the system allocates for one blit.
  static constexpr int kBandRows = 128;

  // A new client size; the mask must be empty (drawn) before.
  void Resize(int width, int height);

  void Set(int x, int y) {
    // What lies outside the client area would be clipped away anyway.
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(width_) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(height_))
      return;
    // 16-bit words in the monochrome bitmap's byte order (the leftmost pixel
    // in the top bit of the first byte); words, not bytes, so that the
    // compiler knows a mask store changes nothing else it holds.
    bits_[static_cast<std::size_t>(y) * stride_ + (static_cast<unsigned>(x) >> 4)] |=
        static_cast<std::uint16_t>(1u << ((x & 15) ^ 7));
    if (y < top_) top_ = y;
    if (y >= bottom_) bottom_ = y + 1;
    // The first few are kept in order too: a small batch is drawn from them
    // without reading the whole mask.
    if (count_ < static_cast<long>(kDirectLimit)) {
      points_[static_cast<std::size_t>(count_)] = {static_cast<std::uint16_t>(x),
                                                   static_cast<std::uint16_t>(y)};
      ++count_;
    } else {
      count_ = kDirectLimit + 1;  // more than the list holds, however many more
    }
  }

  bool Empty() const { return count_ == 0; }
  // Draws the set pixels in white on the window (its DC clips the children
  // out) and clears the mask: nothing of the dots is kept past the event.
  void Flush(HWND window);
  std::size_t Bytes() const { return bits_.capacity() * sizeof(std::uint16_t) + sizeof(points_); }

 private:
  std::vector<std::uint16_t> bits_;  // rows top-down
  std::size_t stride_ = 0;           // words a row
  int width_ = 0, height_ = 0;
  // Types chosen so that no store here can change what else the snowfall's
  // loop holds: 16-bit words for the pixels, long for the counts, where the
  // program's variables (the random seed among them) are int and unsigned.
  struct Dot {
    std::uint16_t x, y;  // client coordinates fit in 16 bits
  };
  long top_ = LONG_MAX, bottom_ = 0;  // the rows that have pixels set: [top_, bottom_)
  long count_ = 0;                    // pixels set, repeats included, up to kDirectLimit + 1
  std::array<Dot, kDirectLimit> points_;
};

}  // namespace ui
