// PixelBatch: gathering an event's pixels and drawing them in few calls.
#include "Win32PixelBatch.h"

#include <algorithm>

namespace ui {

namespace {

// Where the source is white: the brush's colour; where it is black: the
// destination as it was. (D xor (S and (P xor D)))
constexpr DWORD kPaintWhereSet = 0x00E20746;
// For white the same is a plain OR of the source, which the system does faster.
constexpr DWORD kWhiteWhereSet = SRCPAINT;

}  // namespace

void PixelBatch::Start(HWND window, int width, int height, COLORREF color) {
  Flush();
  window_ = window;
  color_ = color;
  width_ = width;
  height_ = height;
}

void PixelBatch::MoveToMask() {
  // Monochrome bitmaps take rows of whole 16-bit words.
  stride_ = (static_cast<std::size_t>(width_) + 15) / 16;
  mask_.assign(stride_ * static_cast<std::size_t>(height_), 0);
  masked_ = true;
  for (const POINT& p : points_) SetMaskBit(p.x, p.y);
  points_.clear();
  points_.shrink_to_fit();
}

void PixelBatch::Flush() {
  if (!window_) return;
  HWND window = window_;
  window_ = nullptr;
  HDC dc = ::GetDC(window);  // clips the form's children out
  if (dc && !masked_) {
    for (const POINT& p : points_) ::SetPixel(dc, p.x, p.y, color_);
  } else if (dc) {
    // A monochrome source blits its 1 bits in the destination's background
    // colour and its 0 bits in the text colour: white and black here.
    const COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF oldBack = ::SetBkColor(dc, RGB(255, 255, 255));
    HBRUSH brush = ::CreateSolidBrush(color_);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    HDC source = ::CreateCompatibleDC(dc);
    for (int top = 0; top < height_; top += kBandRows) {
      const int rows = std::min(kBandRows, height_ - top);
      const std::uint16_t* band = mask_.data() + static_cast<std::size_t>(top) * stride_;
      const std::size_t words = static_cast<std::size_t>(rows) * stride_;
      if (std::all_of(band, band + words, [](std::uint16_t w) { return w == 0; })) continue;
      HBITMAP bitmap = ::CreateBitmap(width_, rows, 1, 1, band);
      HGDIOBJ old = ::SelectObject(source, bitmap);
      ::BitBlt(dc, 0, top, width_, rows, source, 0, 0,
               color_ == RGB(255, 255, 255) ? kWhiteWhereSet : kPaintWhereSet);
      ::SelectObject(source, old);
      ::DeleteObject(bitmap);
    }
    ::DeleteDC(source);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(brush);
    ::SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldBack);
  }
  if (dc) ::ReleaseDC(window, dc);
  // Nothing of the dots is kept past the event.
  points_.clear();
  mask_.clear();
  mask_.shrink_to_fit();
  masked_ = false;
}

}  // namespace ui
