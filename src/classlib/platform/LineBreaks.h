// Line breaks as the program writes them, for a backend that shows a text
// on lines of its own (a box's text): "\n", "\r", "\r\n" and "\n\r" are each
// one break, so that no carriage return is left over to show as a glyph.
#pragma once

#include <string>

namespace ui {

// The text with every line break as one "\n".
std::string OneLineFeedPerBreak(const std::string& text);

}  // namespace ui
