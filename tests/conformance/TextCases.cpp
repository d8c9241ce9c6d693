// Texts on every backend: what is set is what is read back, Cyrillic, line
// breaks and symbols included, on a form's caption, a button and an entry.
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

}  // namespace
}  // namespace conformance
