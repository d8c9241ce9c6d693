// Painting a batch of held-back pixels on a window. A few go out as SetPixel
// calls on one device context, many as 1-bit bitmaps of 128 rows blitted a
// band at a time, painting the batch's colour where a bit is set and leaving
// the rest as it is. The window's device context clips the children out
// either way.
#include "Win32Platform.h"

#include <algorithm>

namespace ui {

namespace {

constexpr int kBandRows = 128;  // bounds what the system allocates for one blit

// Blits every band of the batch that has pixels set with one raster operation.
// A 1-bit source is blitted in the destination's background colour where a
// bit is set and in its text colour elsewhere.
void BlitBands(HDC dc, HDC source, const PixelBatch& batch, DWORD rop) {
  const std::size_t stride = batch.Stride();
  for (long top = batch.Top(); top < batch.Bottom(); top += kBandRows) {
    const int rows = static_cast<int>(std::min<long>(kBandRows, batch.Bottom() - top));
    const std::uint16_t* band = batch.Row(top);
    if (std::all_of(band, band + rows * stride, [](std::uint16_t w) { return w == 0; })) continue;
    HBITMAP bitmap = ::CreateBitmap(batch.Width(), rows, 1, 1, band);
    HGDIOBJ old = ::SelectObject(source, bitmap);
    ::BitBlt(dc, 0, static_cast<int>(top), batch.Width(), rows, source, 0, 0, rop);
    ::SelectObject(source, old);
    ::DeleteObject(bitmap);
  }
}

void DrawBands(HDC dc, const PixelBatch& batch) {
  const COLORREF oldText = ::GetTextColor(dc), oldBack = ::GetBkColor(dc);
  HDC source = ::CreateCompatibleDC(dc);
  const COLORREF white = RGB(255, 255, 255);
  // Where a bit is set: first black (ANDing zeros), then the colour (ORing
  // it on). White needs no first pass: ORed on, it gives white whatever was
  // there. Two plain operations, which the system draws much faster than
  // one that takes a brush.
  if (batch.Color() != white) {
    ::SetBkColor(dc, RGB(0, 0, 0));
    ::SetTextColor(dc, white);
    BlitBands(dc, source, batch, SRCAND);
  }
  ::SetBkColor(dc, batch.Color());
  ::SetTextColor(dc, RGB(0, 0, 0));
  BlitBands(dc, source, batch, SRCPAINT);
  ::DeleteDC(source);
  ::SetTextColor(dc, oldText);
  ::SetBkColor(dc, oldBack);
}

}  // namespace

void PaintPixels(HWND window, const PixelBatch& batch) {
  HDC dc = ::GetDC(window);
  if (!dc) return;
  if (batch.Listed()) {
    for (const PixelBatch::Point* p = batch.ListBegin(); p != batch.ListEnd(); ++p)
      ::SetPixel(dc, p->x, p->y, batch.Color());
  } else {
    DrawBands(dc, batch);
  }
  ::ReleaseDC(window, dc);
}

}  // namespace ui
