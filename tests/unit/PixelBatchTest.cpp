// The pixel batch the desktop backends hold back: which pixels it keeps,
// when its list of the first pixels still holds them all, and that drawing
// it (here: reading it back) and clearing it leaves nothing behind.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/PixelBatch.h"

namespace {

using ui::PixelBatch;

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
    batch.Set(c.x, c.y);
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
      batch.Set(x, y);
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
    batch.Set(7, 9);
    EXPECT_EQ(ListPixels(batch), (std::set<std::pair<int, int>>{{7, 9}}));
  }
}

TEST(PixelBatch, TheUnbatchedOneTakesNoColour) {
  for (const std::uint32_t color : {0x000000u, 0xFFFFFFu, 0x123456u, 0xFFFFFFFFu})
    EXPECT_FALSE(PixelBatch::Unbatched().HasColor(color)) << std::hex << color;
  PixelBatch batch;
  batch.SetColor(0x123456);
  EXPECT_TRUE(batch.HasColor(0x123456));
  EXPECT_FALSE(batch.HasColor(0xFFFFFF));
}

}  // namespace
