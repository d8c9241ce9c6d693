// Texts on every backend: what is set is what is read back, Cyrillic, line
// breaks and symbols included, on a form's caption, a button and an entry;
// an entry's text whole, a NUL in it included.
#include <string>

#include "Fixture.h"

namespace conformance {
namespace {

class TextCase : public ConformanceTest {};

TEST_F(TextCase, TextsRoundTrip) {
  const char* const kTexts[] = {
      "Пуск", "Информация об авторе и его снежинках", "two\nlines", "two\r\nlines",
      "@symbol & mnemonic", "", "ёЁ — «»",
  };
  TTestForm* form = ShowTestForm();
  const struct {
    const char* name;
    ui::Handle window;
  } kWindows[] = {{"form caption", form->Handle()},
                  {"button", form->Button1->Handle()},
                  {"entry", form->Edit1->Handle()}};
  for (const auto& window : kWindows)
    for (const char* text : kTexts) {
      SCOPED_TRACE(std::string(window.name) + ": " + text);
      P().SetText(window.window, text);
      D().RunEvents(20);
      EXPECT_EQ(P().GetText(window.window), text);
    }
}

// A NUL in an entry is a character like any other: the text read back is
// whole, so that the conversion sees (and quotes) everything the entry holds.
TEST_F(TextCase, AnEntryGivesBackEveryCharacterANulIncluded) {
  if (!D().EntriesHoldNul())
    GTEST_SKIP() << "this system's entries end their text at a NUL: none can be put there";
  using namespace std::string_literals;
  const std::string kTexts[] = {"12\0"s, "1\0 2"s, "\0"s, "\0\0x"s, "Пуск\0снег"s};
  TTestForm* form = ShowTestForm();
  for (const std::string& text : kTexts) {
    SCOPED_TRACE("a text of " + std::to_string(text.size()) + " bytes, NUL at " +
                 std::to_string(text.find('\0')));
    P().SetText(form->Edit1->Handle(), text);
    D().RunEvents(20);
    EXPECT_EQ(P().GetText(form->Edit1->Handle()), text);
  }
}

}  // namespace
}  // namespace conformance
