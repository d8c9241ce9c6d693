// Scaling stored pixels to the screen's density: the rounding, the controls'
// rectangles and the form's frame.
#include "Scaling.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/Frame.h"

int ScaleToScreen(int value, int pixelsPerInch) {
  if (pixelsPerInch < 1 || pixelsPerInch == kStoredPixelsPerInch) return value;
  const std::int64_t product = std::int64_t{value} * pixelsPerInch;
  const std::int64_t half = kStoredPixelsPerInch / 2;
  // Integer division truncates toward zero: add the half on the value's side.
  const std::int64_t rounded = (product + (product < 0 ? -half : half)) / kStoredPixelsPerInch;
  return static_cast<int>(std::clamp<std::int64_t>(rounded, INT_MIN, INT_MAX));
}

ui::Rect ScaleToScreen(const ui::Rect& stored, int pixelsPerInch) {
  return {ScaleToScreen(stored.left, pixelsPerInch), ScaleToScreen(stored.top, pixelsPerInch),
          ScaleToScreen(stored.width, pixelsPerInch), ScaleToScreen(stored.height, pixelsPerInch)};
}

ui::Rect ScaleFormToScreen(const ui::Rect& storedOuter, int pixelsPerInch) {
  // The frame the stored outer size includes, the one every backend draws.
  constexpr int kFrameWidth = 2 * ui::kFrameBorder;
  constexpr int kFrameHeight = 2 * ui::kFrameBorder + ui::kFrameCaption;
  if (pixelsPerInch < 1 || pixelsPerInch == kStoredPixelsPerInch) return storedOuter;
  // A stored size smaller than the frame holds no client area to scale.
  auto outer = [pixelsPerInch](int stored, int frame) {
    const int client = std::max(0, stored - frame);
    return static_cast<int>(std::min<std::int64_t>(
        std::int64_t{ScaleToScreen(client, pixelsPerInch)} + frame, INT_MAX));
  };
  return {ScaleToScreen(storedOuter.left, pixelsPerInch), ScaleToScreen(storedOuter.top, pixelsPerInch),
          outer(storedOuter.width, kFrameWidth), outer(storedOuter.height, kFrameHeight)};
}
