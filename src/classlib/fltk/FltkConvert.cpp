// FltkPlatform: colours, font sizes and label texts as FLTK takes them.
#include "FltkPlatform.h"

#include <algorithm>

namespace ui {

std::string EscapeSymbols(const std::string& text) {
  // FLTK labels read '@' as the start of a symbol; "@@" is a plain '@'.
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '@') out += '@';
  }
  return out;
}

Fl_Color ToFlColor(Rgb rgb) {
  return fl_rgb_color(static_cast<uchar>(rgb & 0xFF), static_cast<uchar>((rgb >> 8) & 0xFF),
                      static_cast<uchar>((rgb >> 16) & 0xFF));
}

int ToFlFontSize(int height) {
  // Negative: the height of the characters alone, which is FLTK's size; a
  // positive cell height includes the leading above them.
  if (height < 0) return -height;
  if (height > 0) return std::max(1, height * 4 / 5);
  return FL_NORMAL_SIZE;
}

}  // namespace ui
