// FltkPlatform: a box's text. Every line break counts as one, lines longer
// than the box may be are wrapped at spaces (a word longer than a line is
// broken), and the lines are drawn as they are, '@' included. Widths are
// summed a character at a time: FLTK measures a text in 16 bits and gets a
// line wider than 32,767 pixels wrong.
#include "FltkPlatform.h"
#include "../platform/LineBreaks.h"

#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>

#include <algorithm>

namespace ui {

namespace {

// The bytes of the character that starts at text[i]: one for a byte that
// is not valid UTF-8, so that every text moves on.
std::size_t CharLength(const std::string& text, std::size_t i) {
  const int n = fl_utf8len1(text[i]);
  return n > 0 && i + static_cast<std::size_t>(n) <= text.size() ? static_cast<std::size_t>(n) : 1;
}

// Wraps one paragraph (no line break in it) into lines, up to most lines in
// all. A space where a line breaks goes; every other space stays.
void WrapParagraph(const std::string& text, double width, std::size_t most, std::vector<std::string>& lines) {
  const double space = fl_width(" ", 1);
  auto widthOf = [&](std::size_t k, std::size_t n) { return fl_width(text.data() + k, static_cast<int>(n)); };
  std::string line;
  double lineW = 0;
  bool started = false;  // the line holds a word (an empty one between two spaces too)
  for (std::size_t i = 0;;) {
    std::size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    double wordW = 0;
    // Measured only as far as a line goes: a longer word is broken anyway.
    for (std::size_t k = i; k < end && wordW <= width; k += CharLength(text, k)) wordW += widthOf(k, CharLength(text, k));
    const double need = started ? lineW + space + wordW : wordW;
    if (need <= width) {
      if (started) line += ' ';
      line.append(text, i, end - i);
      lineW = need;
    } else {
      if (started) lines.push_back(line);
      if (lines.size() >= most) return;
      line.clear();
      lineW = 0;
      // A word wider than a line: as many characters a line as fit.
      for (std::size_t k = i; k < end;) {
        const std::size_t n = CharLength(text, k);
        const double charW = widthOf(k, n);
        if (!line.empty() && lineW + charW > width) {
          lines.push_back(line);
          if (lines.size() >= most) return;
          line.clear();
          lineW = 0;
        }
        line.append(text, k, n);
        lineW += charW;
        k += n;
      }
    }
    started = true;
    if (end >= text.size()) break;
    i = end + 1;
  }
  lines.push_back(line);
}

}  // namespace

std::vector<std::string> BoxLines(const std::string& text, int width, std::size_t most) {
  std::vector<std::string> lines;
  const std::string broken = OneLineFeedPerBreak(text);
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(broken.find('\n', start), broken.size());
    WrapParagraph(broken.substr(start, end - start), std::max(1, width), most, lines);
    if (end >= broken.size() || lines.size() >= most) break;
    start = end + 1;
  }
  return lines;
}

BoxTextWidget::BoxTextWidget(int x, int y, int w, int h, std::vector<std::string> lines, int size)
    : Fl_Widget(x, y, w, h), lines_(std::move(lines)), size_(size) {}

void BoxTextWidget::draw() {
  fl_font(FL_HELVETICA, size_);
  fl_color(FL_FOREGROUND_COLOR);
  fl_push_clip(x(), y(), w(), h());
  const int lineH = fl_height();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const int top = y() + static_cast<int>(i) * lineH;
    if (top >= y() + h()) break;  // the rest lies below the screen
    fl_draw(lines_[i].c_str(), x(), top, w(), lineH, FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE, nullptr, 0);
  }
  fl_pop_clip();
}

}  // namespace ui
