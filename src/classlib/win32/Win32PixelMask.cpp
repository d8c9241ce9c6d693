// PixelMask: drawing an event's white pixels in few calls.
#include "Win32PixelMask.h"

#include <algorithm>

namespace ui {

void PixelMask::Resize(int width, int height) {
  // A window's client area is below 32768 pixels each way.
  width_ = std::clamp(width, 0, 0xFFFF);
  height_ = std::clamp(height, 0, 0xFFFF);
  // Monochrome bitmaps take rows of whole 16-bit words.
  stride_ = (static_cast<std::size_t>(width_) + 15) / 16;
  bits_.assign(stride_ * static_cast<std::size_t>(height_), 0);
  bits_.shrink_to_fit();
  top_ = LONG_MAX;
  bottom_ = 0;
  count_ = 0;
}

void PixelMask::Flush(HWND window) {
  if (Empty()) return;
  HDC dc = window ? ::GetDC(window) : nullptr;
  if (count_ <= static_cast<long>(kDirectLimit)) {
    for (long i = 0; i < count_; ++i) {
      const Dot& p = points_[static_cast<std::size_t>(i)];
      if (dc) ::SetPixel(dc, p.x, p.y, RGB(255, 255, 255));
      bits_[static_cast<std::size_t>(p.y) * stride_ + (static_cast<unsigned>(p.x) >> 4)] = 0;
    }
  } else {
    if (dc) {
      // A monochrome source blits its 1 bits in the destination's background
      // colour and its 0 bits in the text colour; ORed on, white where a bit
      // is set and the window as it was elsewhere.
      const COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
      const COLORREF oldBack = ::SetBkColor(dc, RGB(255, 255, 255));
      HDC source = ::CreateCompatibleDC(dc);
      for (long top = top_; top < bottom_; top += kBandRows) {
        const int rows = static_cast<int>(std::min<long>(kBandRows, bottom_ - top));
        const std::uint16_t* band = bits_.data() + static_cast<std::size_t>(top) * stride_;
        const std::size_t words = static_cast<std::size_t>(rows) * stride_;
        if (std::all_of(band, band + words, [](std::uint16_t w) { return w == 0; })) continue;
        HBITMAP bitmap = ::CreateBitmap(width_, rows, 1, 1, band);
        HGDIOBJ old = ::SelectObject(source, bitmap);
        ::BitBlt(dc, 0, static_cast<int>(top), width_, rows, source, 0, 0, SRCPAINT);
        ::SelectObject(source, old);
        ::DeleteObject(bitmap);
      }
      ::DeleteDC(source);
      ::SetTextColor(dc, oldText);
      ::SetBkColor(dc, oldBack);
    }
    std::fill(bits_.begin() + top_ * static_cast<long>(stride_),
              bits_.begin() + bottom_ * static_cast<long>(stride_), 0);
  }
  if (dc) ::ReleaseDC(window, dc);
  // Nothing of the dots is kept past the event.
  top_ = LONG_MAX;
  bottom_ = 0;
  count_ = 0;
}

}  // namespace ui
