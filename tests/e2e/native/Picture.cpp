// Screen captures, PNG files through ImageMagick, and OCR through tesseract.
#include "Picture.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <codecvt>
#include <cstdio>
#include <locale>

namespace e2e {

namespace {
std::string g_ocrFolder = "/tmp";
// Goes up with each OCR call and leads the file name, so two pictures with the same label do not
// overwrite each other.
int g_ocrCount = 0;

std::u32string Wide(const std::string& s) {
  try {
    return std::wstring_convert<std::codecvt_utf8<char32_t>, char32_t>().from_bytes(s);
  } catch (...) {
    return std::u32string(s.begin(), s.end());
  }
}
std::string Narrow(const std::u32string& s) {
  return std::wstring_convert<std::codecvt_utf8<char32_t>, char32_t>().to_bytes(s);
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// The screen's pixel values as 0xRRGGBB, at any depth: through the
// visual's masks where it has them (true colour), else through the root's
// colour map.
class ToRgb {
 public:
  explicit ToRgb(Desktop& d) {
    XWindowAttributes a;
    XGetWindowAttributes(d.dpy(), d.root(), &a);
    masks_ = {a.visual->red_mask, a.visual->green_mask, a.visual->blue_mask};
    // Leaves map_ empty, which is how operator() knows to decode through the masks instead.
    if (a.visual->c_class == TrueColor || a.visual->c_class == DirectColor) return;
    // Never asks for more colours than the depth can address: at depth 8 that is at most 256. The
    // cap of 16 bounds the shift.
    const int n = std::min(a.visual->map_entries, 1 << std::min(a.depth, 16));
    std::vector<XColor> colours(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) colours[i].pixel = static_cast<unsigned long>(i);
    XQueryColors(d.dpy(), a.colormap, colours.data(), n);
    // XColor channels have 16 bits; the high byte is kept, so 0xFFFF becomes 0xFF.
    for (const XColor& c : colours) map_.push_back((c.red >> 8) << 16 | (c.green >> 8) << 8 | c.blue >> 8);
  }
  uint32_t operator()(unsigned long pixel) const {
    if (!map_.empty()) return pixel < map_.size() ? map_[pixel] : 0;
    return Channel(pixel, masks_[0]) << 16 | Channel(pixel, masks_[1]) << 8 | Channel(pixel, masks_[2]);
  }

 private:
  static uint32_t Channel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    // Finds the mask's lowest set bit; the zero mask has to be turned away first, or this search
    // would not end.
    int shift = 0;
    while (!(mask >> shift & 1)) ++shift;
    // Stretches the channel to 0..255 whatever its width. With mask 0xF800 the shift is 11 and the
    // largest value 31, so 31 gives 255 and 16 gives 131.
    return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / (mask >> shift));
  }
  std::vector<unsigned long> masks_;
  std::vector<uint32_t> map_;
};
}  // namespace

Picture Capture(Desktop& d, const Rect& wanted) {
  const Rect s = d.ScreenRect();
  Picture p;
  // Clips to the screen, since XGetImage fails with BadMatch for a rectangle that reaches outside
  // it. A wanted x of -10 with width 100 becomes x 0 with width 90; where keeps the clipped place,
  // which ReadWords relies on for root coordinates.
  const int x0 = std::max(wanted.x, 0), y0 = std::max(wanted.y, 0);
  const int x1 = std::min(wanted.x + wanted.w, s.w), y1 = std::min(wanted.y + wanted.h, s.h);
  p.where = Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  if (p.where.w == 0 || p.where.h == 0) return p;
  XSync(d.dpy(), False);
  XImage* img = XGetImage(d.dpy(), d.root(), p.where.x, p.where.y, p.where.w, p.where.h, AllPlanes, ZPixmap);
  if (!img) {
    // Keeps the size in step with the empty pixel list.
    p.where.w = p.where.h = 0;
    return p;
  }
  p.pixels.resize(static_cast<size_t>(p.where.w) * p.where.h);
  // Built once per capture, because its constructor asks the server for the attributes and perhaps
  // the colours.
  const ToRgb rgb(d);
  for (int y = 0; y < p.where.h; ++y)
    for (int x = 0; x < p.where.w; ++x) p.pixels[static_cast<size_t>(y) * p.where.w + x] = rgb(XGetPixel(img, x, y));
  XDestroyImage(img);
  return p;
}

bool SavePng(const Picture& p, const std::string& path) {
  FILE* f = popen(("convert ppm:- " + Quote(path)).c_str(), "w");
  if (!f) return false;
  const bool wrote = WritePpm(p, f);
  // pclose stands first so that it runs even after a failed write; it also waits for convert,
  // whose exit status counts too.
  return pclose(f) == 0 && wrote;
}

void SetOcrFolder(const std::string& folder) { g_ocrFolder = folder; }

// Scales p 4x into a PNG of the OCR folder and runs tesseract on it with
// the given options; returns what it prints.
static std::string Tesseract(const Picture& p, const std::string& options, const std::string& label) {
  const std::string png = g_ocrFolder + "/" + std::to_string(++g_ocrCount) + "-" + label + ".png";
  FILE* f = popen(("convert ppm:- -resize 400% " + Quote(png)).c_str(), "w");
  if (!f) return {};
  WritePpm(p, f);
  // Waiting for convert here means the PNG is complete before tesseract opens it. A failure
  // returns an empty text, which callers cannot tell from a picture without text.
  if (pclose(f) != 0) return {};
  FILE* t = popen(("tesseract " + Quote(png) + " - -l rus+eng " + options + " 2>/dev/null").c_str(), "r");
  if (!t) return {};
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, t)) > 0) text.append(buf, n);
  pclose(t);
  return text;
}

std::vector<Word> ReadWords(const Picture& p, const std::string& label) {
  std::vector<Word> words;
  const std::string tsv = Tesseract(p, "--psm 11 tsv", label);
  size_t start = 0;
  while (start < tsv.size()) {
    size_t end = tsv.find('\n', start);
    // The last row may lack its newline.
    if (end == std::string::npos) end = tsv.size();
    std::vector<std::string> f;
    for (size_t a = start;;) {
      const size_t b = tsv.find('\t', a);
      // A tab beyond end belongs to a later row, so the rest of this row is its last field.
      if (b == std::string::npos || b > end) {
        f.push_back(tsv.substr(a, end - a));
        break;
      }
      f.push_back(tsv.substr(a, b - a));
      a = b + 1;
    }
    // Moves on before the filter below, so a skipped row cannot be read again forever.
    start = end + 1;
    // level 5 rows are words: left, top, width, height in columns 6 to 9, the text in 11.
    if (f.size() < 12 || f[0] != "5" || f[11].find_first_not_of(' ') == std::string::npos) continue;
    Word w;
    w.text = f[11];
    // Undoes the 4x scaling and adds the capture's origin. Sizes round up so a thin word keeps at
    // least one pixel: a left of 41 gives 10, a width of 41 gives 11.
    w.where = Rect{p.where.x + std::stoi(f[6]) / 4, p.where.y + std::stoi(f[7]) / 4, (std::stoi(f[8]) + 3) / 4,
                   (std::stoi(f[9]) + 3) / 4};
    words.push_back(w);
  }
  return words;
}

std::string ReadText(const Picture& p, int psm, const std::string& label) {
  std::string text = Tesseract(p, "--psm " + std::to_string(psm), label);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\f' || text.back() == ' ')) text.pop_back();
  return text;
}

std::string Normalized(const std::string& utf8) {
  std::u32string out;
  // Goes by code points, not bytes, as the curly quotes and Cyrillic letters take several bytes
  // each in UTF-8.
  for (char32_t c : Wide(utf8)) {
    switch (c) {
      case U' ': case U'\n': case U'\t': case U'\r': case U'\f': break;
      case U'\u2018': case U'\u2019': case U'\u201A': case U'`': case U'\u00B4': out += U'\''; break;
      case U'"': case U'\u201C': case U'\u201D': case U'\u201E': out += U"''"; break;
      default: {
        // Letters that look the same in both alphabets count as the Latin one.
        static const std::u32string cyr = U"АВЕКМНОРСТХаеорсух", lat = U"ABEKMHOPCTXaeopcyx";
        // The two strings run in parallel: the index found in cyr picks the letter in lat, so a
        // new pair must go in at the same position in both.
        const size_t k = cyr.find(c);
        out += k == std::u32string::npos ? c : lat[k];
      }
    }
  }
  return Narrow(out);
}

}  // namespace e2e
