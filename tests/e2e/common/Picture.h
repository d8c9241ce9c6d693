// Pictures of the screen as both drivers read them back: a rectangle of
// 0xRRGGBB pixels placed on the screen, the binary PPM files the screenshots
// pass through, and the counts the cases make of them. The check that the
// snow stays off the controls is TallyOf with the controls left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace e2e {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect& o) const = default;
  bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};
std::string Show(const Rect& r);  // "WxH at X,Y"

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;

struct Picture {
  Rect where;                    // on the screen (or in the device it was read from)
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
  // Pixel (x, y) of the picture itself.
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * where.w + x]; }
  // Pixel (x, y) given in screen coordinates.
  uint32_t AtRoot(int x, int y) const { return At(x - where.x, y - where.y); }
  size_t Count(uint32_t colour) const;
  Picture Crop(const Rect& screenRect) const;  // clipped to this picture
  bool operator==(const Picture& o) const = default;
};

// A binary PPM (P6, maxval 255); the picture is placed at 0,0. Empty (no
// pixels) when the file is not one or is cut short.
Picture ReadPpm(FILE* f);
bool WritePpm(const Picture& p, FILE* f);

// True when (x, y) lies in one of the rectangles.
bool Covered(const std::vector<Rect>& rects, int x, int y);

// The pixels of a picture inside area (screen coordinates, clipped to the
// picture) and outside every rectangle of leftOut, by colour.
struct Tally {
  size_t pixels = 0, black = 0, white = 0, color = 0;  // color: of the colour asked for
  size_t Other() const { return pixels - black - white; }  // neither black nor white
};
constexpr uint32_t kNoColour = 0xFF000000;  // matches no pixel
Tally TallyOf(const Picture& pic, const Rect& area, const std::vector<Rect>& leftOut = {},
              uint32_t color = kNoColour);

// Pixels of r (screen coordinates) that differ between a and b, leaving out
// the ones in leftOut and the ones either picture does not hold.
size_t Changed(const Picture& a, const Picture& b, const Rect& r, const std::vector<Rect>& leftOut = {});

}  // namespace e2e
