// The frame a form's stored bounds include, on every backend: a sizeable
// border of 4 pixels a side and a 19-pixel caption. The client area is what
// is left inside it; a backend whose system draws a frame of its own asks it
// for this client area.
#pragma once

#include <algorithm>

#include "Platform.h"

namespace ui {

constexpr int kFrameBorder = 4;
constexpr int kFrameCaption = 19;

// The client size of a form shown in its normal state with these outer bounds.
constexpr Size ClientSizeOf(const Rect& outer) {
  return {std::max(0, outer.width - 2 * kFrameBorder),
          std::max(0, outer.height - 2 * kFrameBorder - kFrameCaption)};
}

}  // namespace ui
