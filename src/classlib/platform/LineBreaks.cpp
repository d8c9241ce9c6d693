// One "\n" for each line break of a text, however the program wrote it.
#include "LineBreaks.h"

namespace ui {

std::string OneLineFeedPerBreak(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r') {
      out += c;
      continue;
    }
    out += '\n';
    // A pair of the two characters is one break; two alike are two.
    if (i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r') && text[i + 1] != c) ++i;
  }
  return out;
}

}  // namespace ui
