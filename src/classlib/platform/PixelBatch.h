// PixelBatch: pixels of one colour that a backend holds back during an event
// and puts on the screen together when the event returns. One bit a client
// pixel, plus the first few pixels as a list, so that a small batch is drawn
// without reading the whole mask. The platform adds the first pixels of a
// batch, listed; once the list is full, the canvas sets the rest of that
// colour in the mask inline, a single store that calls nothing, so a loop
// that sets millions of them stays tight. A batch that was that large stays
// open to the canvas after it is drawn, so that the next large one is set
// inline from its first pixel: until a batch of no more than the list's
// pixels is drawn. The backend that owns the batch draws and clears it.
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

  // A batch no pixel goes into: Set takes no colour. For a window whose
  // platform draws every pixel at once.
  static PixelBatch& Unbatched();

  // A new client size; the batch must be empty (drawn) before.
  void Resize(int width, int height);

  // A pixel the platform holds back: the first one of a batch gives the
  // batch its colour; any other must be of that colour (draw the batch before
  // one of another). Listed while the list holds the batch.
  void Add(int x, int y, std::uint32_t color);

  // A pixel of the colour HasColor takes, straight into the mask: the mask's
  // store and nothing else. A store more here (a count, the rows in use) and
  // the compiler no longer keeps a caller's loop in registers around the
  // platform's path: in wasm, a 1,000,000-dot loop took twice as long.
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
  }

  // Past the list, read from the mask.
  bool Empty() const { return Listed() ? count_ == 0 : FirstRowSet() >= height_; }
  // The colour every pixel of the batch is drawn in, once it has one.
  std::uint32_t Color() const { return color_; }
  // Whether Set takes pixels of this colour: only past the list (also when a
  // batch past it was drawn, see above), and for the batch's own colour. No
  // colour for a batch that is never added to.
  bool HasColor(std::uint64_t color) const { return inline_ == color; }

  // True when the list holds every pixel set (repeats included).
  bool Listed() const { return count_ <= kListLimit; }
  const Point* ListBegin() const { return points_.data(); }
  const Point* ListEnd() const { return points_.data() + (Listed() ? count_ : 0); }

  // The mask: rows [Top(), Bottom()) hold pixels; a row is Stride() words.
  // Past the list, Set keeps no rows, so they are found in the mask: read
  // from each end up to the first row that has a pixel.
  int Width() const { return width_; }
  int Height() const { return height_; }
  long Top() const { return Listed() ? top_ : FirstRowSet(); }
  long Bottom() const { return Listed() ? bottom_ : LastRowSet() + 1; }
  std::size_t Stride() const { return stride_; }
  const std::uint16_t* Row(long y) const { return bits_.data() + static_cast<std::size_t>(y) * stride_; }
  bool PixelAt(int x, int y) const {
    return (Row(y)[static_cast<unsigned>(x) >> 4] >> ((x & 15) ^ 7)) & 1u;
  }

  // Forgets every pixel, once they are drawn: nothing of them is kept. A
  // batch of more pixels than the list holds, or of none, stays past it.
  void Clear();
  std::size_t Bytes() const { return bits_.capacity() * sizeof(std::uint16_t) + sizeof(points_); }

 private:
  using Word = std::uint16_t;
  static constexpr std::uint64_t kNoColor = std::uint64_t{1} << 32;  // above every colour
  long FirstRowSet() const;  // Height() when none is
  long LastRowSet() const;   // -1 when none is
  void StartListing();

  std::vector<Word> bits_;  // rows top-down
  std::size_t stride_ = 0;  // words a row
  int width_ = 0, height_ = 0;
  // Types chosen so that no store here can change what else the caller's loop
  // holds: 16-bit words for the pixels, long for the counts, where a program's
  // variables (a random seed among them) are int and unsigned.
  long top_ = LONG_MAX, bottom_ = 0;  // the rows that have listed pixels
  // Pixels added, repeats included, up to kListLimit + 1: past the list.
  unsigned long count_ = 0;
  std::uint32_t color_ = 0;
  // The colour Set takes, or kNoColor. Wider than a colour so that no store
  // of the caller's (its unsigned seed among them) can change it: the
  // compiler then checks it once a loop.
  std::uint64_t inline_ = kNoColor;
  std::array<Point, kListLimit> points_;
};

}  // namespace ui
