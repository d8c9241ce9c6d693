// PixelBatch: pixels of one colour that a backend holds back during an event
// and puts on the screen together when the event returns. One bit a client
// pixel, plus the first few pixels as a list, so that a small batch is drawn
// without reading the whole mask. Setting a pixel is inline and calls
// nothing, so a loop that sets millions of them stays tight. The canvas sets
// pixels in it; the backend that owns it draws and clears it.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

namespace ui {

class PixelBatch {
 public:
  // Batches with more pixels set than this are drawn from the mask.
  static constexpr std::size_t kListLimit = 4096;
  static_assert((kListLimit & (kListLimit - 1)) == 0, "the list wraps around by a mask");

  struct Point {
    std::uint16_t x, y;  // client coordinates fit in 16 bits
  };

  // A batch no pixel goes into: it has no colour. For a window whose
  // platform draws every pixel at once.
  static PixelBatch& Unbatched();

  // A new client size; the batch must be empty (drawn) before.
  void Resize(int width, int height);

  void Set(int x, int y) {
    // What lies outside the client area would be clipped away anyway.
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(width_) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(height_))
      return;
    // 16-bit words holding pixels left to right from the top bit of the first
    // byte (the order of 1-bit bitmaps); words, not bytes, so that the
    // compiler knows a mask store changes nothing else it holds.
    bits_[static_cast<std::size_t>(y) * stride_ + (static_cast<unsigned>(x) >> 4)] |=
        static_cast<std::uint16_t>(1u << ((x & 15) ^ 7));
    if (y < top_) top_ = y;
    if (y >= bottom_) bottom_ = y + 1;
    // Stored without asking whether the list is full: past its end it wraps
    // around, and a batch that long is drawn from the mask alone.
    Point& p = points_[count_ & (kListLimit - 1)];
    p.x = static_cast<std::uint16_t>(x);
    p.y = static_cast<std::uint16_t>(y);
    count_ += count_ <= kListLimit;  // stops at one more than the list holds
  }

  bool Empty() const { return count_ == 0; }
  // The colour every pixel of the batch is drawn in; change it only while empty.
  std::uint32_t Color() const { return static_cast<std::uint32_t>(color_); }
  void SetColor(std::uint32_t color) { color_ = color; }
  bool HasColor(std::uint64_t color) const { return color_ == color; }

  // True when the list holds every pixel set (repeats included).
  bool Listed() const { return count_ <= kListLimit; }
  const Point* ListBegin() const { return points_.data(); }
  const Point* ListEnd() const { return points_.data() + (Listed() ? count_ : 0); }

  // The mask: rows [Top(), Bottom()) hold pixels; a row is Stride() words.
  int Width() const { return width_; }
  int Height() const { return height_; }
  long Top() const { return top_; }
  long Bottom() const { return bottom_; }
  std::size_t Stride() const { return stride_; }
  const std::uint16_t* Row(long y) const { return bits_.data() + static_cast<std::size_t>(y) * stride_; }
  bool PixelAt(int x, int y) const {
    return (Row(y)[static_cast<unsigned>(x) >> 4] >> ((x & 15) ^ 7)) & 1u;
  }

  // Forgets every pixel, once they are drawn: nothing of them is kept.
  void Clear();
  std::size_t Bytes() const { return bits_.capacity() * sizeof(std::uint16_t) + sizeof(points_); }

 private:
  using Word = std::uint16_t;
  std::vector<Word> bits_;  // rows top-down
  std::size_t stride_ = 0;  // words a row
  int width_ = 0, height_ = 0;
  // Types chosen so that no store here can change what else the caller's loop
  // holds: 16-bit words for the pixels, long for the counts, where a program's
  // variables (a random seed among them) are int and unsigned.
  long top_ = LONG_MAX, bottom_ = 0;  // the rows that have pixels set
  unsigned long count_ = 0;           // pixels set, repeats included, up to kListLimit + 1
  // Wider than a colour so that no store of the caller's (its unsigned seed
  // among them) can change it: the compiler then checks it once a loop.
  // Above every colour for the batch that takes none.
  std::uint64_t color_ = 0xFFFFFF;
  std::array<Point, kListLimit> points_;
};

}  // namespace ui
