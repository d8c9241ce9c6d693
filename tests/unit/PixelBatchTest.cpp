// The pixel batch the backends hold back: which pixels it keeps, when its
// list of the first pixels still holds them all, when the canvas may set
// pixels in it inline, the rows it reports, and that clearing it leaves
// nothing behind.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>
#include <utility>

#include "platform/PixelBatch.h"

namespace {

using ui::PixelBatch;

constexpr std::uint32_t kWhite = 0xFFFFFF;

std::set<std::pair<int, int>> MaskPixels(const PixelBatch& batch) {
  std::set<std::pair<int, int>> pixels;
  for (int y = 0; y < batch.Height(); ++y)
    for (int x = 0; x < batch.Width(); ++x)
      if (batch.PixelAt(x, y)) pixels.insert({x, y});
  return pixels;
}

std::set<std::pair<int, int>> ListPixels(const PixelBatch& batch) {
  std::set<std::pair<int, int>> pixels;
  for (const PixelBatch::Point* p = batch.ListBegin(); p != batch.ListEnd(); ++p)
    pixels.insert({p->x, p->y});
  return pixels;
}

// The backends hand the mask to the system as it lies in memory: rows of
// Stride() 16-bit words, read as bytes, a pixel a bit from the top bit of
// each byte (X's XYBitmap with MSBFirst, a 1-bit bitmap). So a pixel's place
// is fixed: byte x / 8 of its row, bit 7 - x % 8.
TEST(PixelBatch, TheMaskLiesInMemoryAsAOneBitBitmapTopBitFirst) {
  const struct {
    int x;
    std::size_t byte;
    unsigned char value;
  } kPixels[] = {
      {0, 0, 0x80}, {1, 0, 0x40}, {7, 0, 0x01}, {8, 1, 0x80}, {15, 1, 0x01},
      {16, 2, 0x80}, {26, 3, 0x20}, {36, 4, 0x08},
  };
  for (const auto& p : kPixels) {
    SCOPED_TRACE(p.x);
    PixelBatch batch;
    batch.Resize(37, 3);
    batch.Set(p.x, 1);
    ASSERT_EQ(batch.Stride(), 3u);
    std::vector<unsigned char> bytes(batch.Stride() * 2 * 3);
    std::memcpy(bytes.data(), batch.Row(0), bytes.size());
    std::vector<unsigned char> expected(bytes.size(), 0);
    expected[batch.Stride() * 2 + p.byte] = p.value;  // row 1
    EXPECT_EQ(bytes, expected);
  }
}

TEST(PixelBatch, KeepsThePixelsInsideTheClientAreaAndTheRowsTheyTake) {
  PixelBatch batch;
  batch.Resize(37, 5);  // rows of more than two 16-bit words
  const struct {
    int x, y;
    bool kept;
  } kCases[] = {{0, 0, true},   {36, 4, true},  {15, 2, true},  {16, 2, true},
                {-1, 0, false}, {37, 0, false}, {0, -1, false}, {0, 5, false},
                {15, 2, true}};  // again: one pixel
  std::set<std::pair<int, int>> expected;
  for (const auto& c : kCases) {
    batch.Add(c.x, c.y, kWhite);
    if (c.kept) expected.insert({c.x, c.y});
  }
  EXPECT_EQ(MaskPixels(batch), expected);
  EXPECT_TRUE(batch.Listed());
  EXPECT_EQ(ListPixels(batch), expected);
  EXPECT_EQ(batch.Top(), 0);
  EXPECT_EQ(batch.Bottom(), 5);
}

TEST(PixelBatch, TheListHoldsTheFirstPixelsAndABatchPastItIsDrawnFromTheMask) {
  for (const std::size_t count : {PixelBatch::kListLimit, PixelBatch::kListLimit + 1,
                                  3 * PixelBatch::kListLimit}) {
    SCOPED_TRACE(count);
    PixelBatch batch;
    batch.Resize(100, 100);
    std::set<std::pair<int, int>> expected;
    for (std::size_t i = 0; i < count; ++i) {
      const int x = static_cast<int>(i % 100), y = static_cast<int>(i / 100 % 100);
      batch.Add(x, y, kWhite);
      expected.insert({x, y});
    }
    EXPECT_EQ(MaskPixels(batch), expected);
    EXPECT_EQ(batch.Listed(), count <= PixelBatch::kListLimit);
    if (batch.Listed()) {
      EXPECT_EQ(ListPixels(batch), expected);
    }
    batch.Clear();
    EXPECT_TRUE(batch.Empty());
    EXPECT_TRUE(MaskPixels(batch).empty()) << "nothing of the pixels is kept";
    batch.Add(7, 9, kWhite);
    EXPECT_EQ(MaskPixels(batch), (std::set<std::pair<int, int>>{{7, 9}}));
    // After a batch past the list, the next one is kept in the mask too.
    EXPECT_EQ(batch.Listed(), count <= PixelBatch::kListLimit);
    if (batch.Listed()) {
      EXPECT_EQ(ListPixels(batch), (std::set<std::pair<int, int>>{{7, 9}}));
    }
  }
}

// The canvas sets a pixel inline only where the batch takes its colour: never
// while the list still holds the batch (those pixels must be listed), only
// for the batch's own colour. A batch drawn past the list stays open to the
// canvas, empty or not, until a batch the list could hold is drawn, or one of
// another colour is added.
TEST(PixelBatch, TheCanvasSetsPixelsInlineOnlyPastTheListAndInTheBatchsColour) {
  for (const std::uint32_t color : {0x000000u, 0xFFFFFFu, 0x123456u, 0xFFFFFFFFu})
    EXPECT_FALSE(PixelBatch::Unbatched().HasColor(color)) << std::hex << color;
  PixelBatch batch;
  batch.Resize(100, 100);
  EXPECT_FALSE(batch.HasColor(0x123456)) << "empty";
  for (std::size_t i = 0; i < PixelBatch::kListLimit; ++i)
    batch.Add(static_cast<int>(i % 100), static_cast<int>(i / 100), 0x123456);
  EXPECT_EQ(batch.Color(), 0x123456u);
  EXPECT_FALSE(batch.HasColor(0x123456)) << "the list is not full yet";
  batch.Add(99, 99, 0x123456);
  EXPECT_TRUE(batch.HasColor(0x123456));
  EXPECT_FALSE(batch.HasColor(0xFFFFFF));
  EXPECT_FALSE(batch.HasColor(0x123456 | (std::uint64_t{1} << 32)));

  batch.Clear();
  EXPECT_TRUE(batch.Empty());
  EXPECT_TRUE(batch.HasColor(0x123456)) << "drawn past the list: still open";
  batch.Clear();
  EXPECT_TRUE(batch.HasColor(0x123456)) << "drawn with nothing in it: still open";
  batch.Set(3, 4);
  EXPECT_FALSE(batch.Empty());
  EXPECT_EQ(MaskPixels(batch), (std::set<std::pair<int, int>>{{3, 4}}));
  batch.Clear();
  EXPECT_TRUE(MaskPixels(batch).empty());
  EXPECT_FALSE(batch.HasColor(0x123456)) << "a batch the list holds was drawn: listing again";

  for (std::size_t i = 0; i <= PixelBatch::kListLimit; ++i)
    batch.Add(static_cast<int>(i % 100), static_cast<int>(i / 100), 0x123456);
  batch.Clear();
  ASSERT_TRUE(batch.HasColor(0x123456));
  batch.Add(5, 6, 0xFFFFFF);
  EXPECT_FALSE(batch.HasColor(0x123456));
  EXPECT_FALSE(batch.HasColor(0xFFFFFF)) << "another colour lists again";
  EXPECT_TRUE(batch.Listed());
  EXPECT_EQ(batch.Color(), 0xFFFFFFu);
  EXPECT_EQ(ListPixels(batch), (std::set<std::pair<int, int>>{{5, 6}}));
}

// Past the list, the rows come from the mask: pixels set inline above and
// below the listed ones widen them, and clearing takes those too.
TEST(PixelBatch, PastTheListItsRowsAreTheOnesThatHavePixels) {
  PixelBatch batch;
  batch.Resize(40, 300);
  for (std::size_t i = 0; i <= PixelBatch::kListLimit; ++i)
    batch.Add(static_cast<int>(i % 40), 100 + static_cast<int>(i / 40), kWhite);
  ASSERT_TRUE(batch.HasColor(kWhite));
  EXPECT_EQ(batch.Top(), 100);
  EXPECT_EQ(batch.Bottom(), 100 + static_cast<long>(PixelBatch::kListLimit / 40) + 1);
  batch.Set(39, 3);
  batch.Set(0, 297);
  batch.Set(5, 300);  // outside: dropped
  batch.Set(-1, 2);   // outside: dropped
  EXPECT_EQ(batch.Top(), 3);
  EXPECT_EQ(batch.Bottom(), 298);
  EXPECT_TRUE(batch.PixelAt(39, 3));
  EXPECT_TRUE(batch.PixelAt(0, 297));
  batch.Clear();
  EXPECT_TRUE(batch.Empty());
  EXPECT_TRUE(MaskPixels(batch).empty()) << "nothing of the pixels is kept";
}

}  // namespace
