// FltkPlatform: a box's text. Every line break counts as one, a tab goes to
// the next stop of eight characters, lines longer than the box may be are
// wrapped at spaces (a word longer than a line is broken), and the lines are
// drawn as they are, '@' included, as they were measured. Widths are summed
// a character at a time: FLTK measures a text in 16 bits and gets a line
// wider than 32,767 pixels wrong. A text taller than the box scrolls: only
// the lines that show are drawn.
#include "FltkPlatform.h"
#include "../platform/LineBreaks.h"

#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

namespace ui {

namespace {

// The bytes of the character that starts at text[i]: one for a byte that
// is not valid UTF-8, so that every text moves on.
std::size_t CharLength(const std::string& text, std::size_t i) {
  const int n = fl_utf8len1(text[i]);
  return n > 0 && i + static_cast<std::size_t>(n) <= text.size() ? static_cast<std::size_t>(n) : 1;
}

// The widths of characters in the current font, the ASCII ones kept: a text
// of megabytes is measured a character at a time.
class CharWidths {
 public:
  CharWidths() { ascii_.fill(-1); }
  double Of(const char* c, std::size_t n) {
    const auto byte = static_cast<unsigned char>(*c);
    if (n != 1 || byte >= 128) return fl_width(c, static_cast<int>(n));
    if (ascii_[byte] < 0) ascii_[byte] = fl_width(c, 1);
    return ascii_[byte];
  }

 private:
  std::array<double, 128> ascii_;
};

// A tab as the spaces that reach the next stop of eight characters.
std::string ExpandTabs(const std::string& text) {
  if (text.find('\t') == std::string::npos) return text;
  std::string out;
  std::size_t column = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharLength(text, i);
    if (text[i] == '\t') {
      const std::size_t to = (column / 8 + 1) * 8;
      out.append(to - column, ' ');
      column = to;
    } else {
      out.append(text, i, n);
      ++column;
    }
    i += n;
  }
  return out;
}

// Wraps one paragraph (no line break in it) into lines, up to most lines in
// all. A space where a line breaks goes; every other space stays.
void WrapParagraph(const std::string& text, double width, std::size_t most, std::vector<std::string>& lines,
                   CharWidths& widths) {
  const double space = widths.Of(" ", 1);
  auto widthOf = [&](std::size_t k, std::size_t n) { return widths.Of(text.data() + k, n); };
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
  CharWidths widths;
  const std::string broken = OneLineFeedPerBreak(text);
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(broken.find('\n', start), broken.size());
    WrapParagraph(ExpandTabs(broken.substr(start, end - start)), std::max(1, width), most, lines, widths);
    if (end >= broken.size() || lines.size() >= most) break;
    start = end + 1;
  }
  return lines;
}

BoxTextWidget::BoxTextWidget(int x, int y, int w, int h, std::vector<std::string> lines, int size)
    : Fl_Widget(x, y, w, h), lines_(std::move(lines)), size_(size) {
  box(FL_FLAT_BOX);  // the lines scrolled away are painted over
}

void BoxTextWidget::Scrolled(Fl_Scrollbar* bar) {
  bar_ = bar;
  bar_->callback([](Fl_Widget* widget, void* data) {
    auto* text = static_cast<BoxTextWidget*>(data);
    text->ScrollTo(static_cast<Fl_Scrollbar*>(widget)->value());
  }, this);
  bar_->linesize(3);
  ScrollTo(0);
}

long BoxTextWidget::Page() const {
  fl_font(FL_HELVETICA, size_);
  return std::max(1L, static_cast<long>(h() / std::max(1, fl_height())));
}

bool BoxTextWidget::ScrollTo(long line) {
  const long last = std::max(0L, Count() - Page());
  line = std::clamp(line, 0L, last);
  const bool moved = line != top_;
  top_ = line;
  if (bar_) {
    // The scrollbar's range is an int: a text of more lines than that is
    // not a text a box is given (the lines of 2 MB are some thousands).
    const int count = static_cast<int>(std::min<long>(Count(), INT32_MAX));
    bar_->value(static_cast<int>(top_), static_cast<int>(std::min(Page(), Count())), 0, count);
  }
  if (moved) redraw();
  return moved;
}

bool BoxTextWidget::ScrollBy(long lines) { return ScrollTo(top_ + lines); }

void BoxTextWidget::draw() {
  draw_box();
  fl_font(FL_HELVETICA, size_);
  fl_color(FL_FOREGROUND_COLOR);
  fl_push_clip(x(), y(), w(), h());
  const int lineH = fl_height();
  // Drawn at the baseline as they are, with no tab or symbol of FLTK's
  // reading: the widths are those the lines were wrapped to.
  for (long i = top_; i < Count(); ++i) {
    const int top = y() + static_cast<int>(i - top_) * lineH;
    if (top >= y() + h()) break;  // the rest lies below
    const std::string& line = lines_[static_cast<std::size_t>(i)];
    fl_draw(line.data(), static_cast<int>(line.size()), x(), top + lineH - fl_descent());
  }
  fl_pop_clip();
}

}  // namespace ui
