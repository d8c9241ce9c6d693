// Pictures: counts, crops, PPM files.
#include "common/Picture.h"

#include <algorithm>

namespace e2e {

// Implements the pixel work on pictures: cropping, counting by colour, comparing, and reading and
// writing PPM. The area functions take screen coordinates and keep to the part a picture really
// holds, because the pixel accessors do no range check of their own.
std::string Show(const Rect& r) {
  return std::to_string(r.w) + "x" + std::to_string(r.h) + " at " + std::to_string(r.x) + "," + std::to_string(r.y);
}

size_t Picture::Count(uint32_t colour) const { return std::count(pixels.begin(), pixels.end(), colour); }

// Intersects the two rectangles and copies what they share. A 20x20 crop at 90,90 of a 100x100
// picture at 0,0 gives 10x10 at 90,90.
Picture Picture::Crop(const Rect& r) const {
  Picture out;
  const int x0 = std::max(r.x, where.x), y0 = std::max(r.y, where.y);
  const int x1 = std::min(r.x + r.w, where.x + where.w), y1 = std::min(r.y + r.h, where.y + where.h);
  // Without overlap the differences can be negative; they become 0, which matches the empty pixel
  // list.
  out.where = Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) out.pixels.push_back(AtRoot(x, y));
  return out;
}

Picture ReadPpm(FILE* f) {
  Picture p;
  int w = 0, h = 0, maxval = 0;
  // The fgetc takes the single whitespace byte that ends the header, since the pixel bytes start
  // right after it. The size limit of 32768 a side is tested before anything is allocated from it.
  if (fscanf(f, "P6 %d %d %d", &w, &h, &maxval) != 3 || maxval != 255 || w <= 0 || h <= 0 || w > 1 << 15 ||
      h > 1 << 15 || fgetc(f) == EOF)
    return p;
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  if (fread(rgb.data(), 1, rgb.size(), f) != rgb.size()) return p;
  p.where = Rect{0, 0, w, h};
  p.pixels.resize(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < p.pixels.size(); ++i)
    p.pixels[i] = uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  return p;
}

bool WritePpm(const Picture& p, FILE* f) {
  fprintf(f, "P6\n%d %d\n255\n", p.where.w, p.where.h);
  std::vector<unsigned char> row(static_cast<size_t>(p.where.w) * 3);
  for (int y = 0; y < p.where.h; ++y) {
    for (int x = 0; x < p.where.w; ++x) {
      const uint32_t c = p.At(x, y);
      // Storing into an unsigned char keeps the low 8 bits, so no mask is needed after the shift.
      row[x * 3] = c >> 16;
      row[x * 3 + 1] = c >> 8;
      row[x * 3 + 2] = c;
    }
    if (fwrite(row.data(), 1, row.size(), f) != row.size()) return false;
  }
  return true;
}

bool Covered(const std::vector<Rect>& rects, int x, int y) {
  for (const Rect& r : rects)
    if (r.Contains(x, y)) return true;
  return false;
}

Tally TallyOf(const Picture& pic, const Rect& area, const std::vector<Rect>& leftOut, uint32_t color) {
  Tally t;
  const int x0 = std::max(area.x, pic.where.x), y0 = std::max(area.y, pic.where.y);
  const int x1 = std::min(area.x + area.w, pic.where.x + pic.where.w);
  const int y1 = std::min(area.y + area.h, pic.where.y + pic.where.h);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // A pixel under several left-out rectangles is skipped just once, so overlaps do not distort
      // the counts.
      if (Covered(leftOut, x, y)) continue;
      const uint32_t p = pic.AtRoot(x, y);
      ++t.pixels;
      t.black += p == kBlack;
      t.white += p == kWhite;
      t.color += p == color;
    }
  return t;
}

size_t Changed(const Picture& a, const Picture& b, const Rect& r, const std::vector<Rect>& leftOut) {
  // A pixel that only one picture holds is not counted as a change, so pictures of different size
  // or place are compared where they overlap.
  size_t n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x)
      if (a.where.Contains(x, y) && b.where.Contains(x, y) && !Covered(leftOut, x, y))
        n += a.AtRoot(x, y) != b.AtRoot(x, y);
  return n;
}

}  // namespace e2e
