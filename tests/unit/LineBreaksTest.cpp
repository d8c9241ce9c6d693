// The line breaks a backend shows a box's text with: each of the program's
// ways of ending a line is one break, and no carriage return is left over.
#include <gtest/gtest.h>

#include "platform/LineBreaks.h"

TEST(LineBreaks, EachWayOfEndingALineIsOneBreak) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"a\nb", "a\nb"},
      {"a\rb", "a\nb"},
      {"a\r\nb", "a\nb"},
      {"a\n\rb", "a\nb"},        // the help text's own order
      {"a\n\nb", "a\n\nb"},      // two alike are two breaks: an empty line
      {"a\r\rb", "a\n\nb"},
      {"a\n\r\n\rb", "a\n\nb"},  // two pairs
      {"a\n\r\nb", "a\n\nb"},    // a pair, then a lone line feed
      {"\n\r  lead", "\n  lead"},
      {"end\r", "end\n"},
      {"", ""},
      {"Удачи.\n\r", "Удачи.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(ui::OneLineFeedPerBreak(c.text), c.shown);
  }
}
