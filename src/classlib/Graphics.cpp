// Colours and fonts as the platform is asked for them.
#include "Graphics.h"

namespace {

constexpr TColor kLastThemeColor = static_cast<TColor>(ui::SystemColor::ButtonText);

}  // namespace

ui::ColorDesc ColorDescOf(TColor color) {
  if (!(color & clSystemColor)) return {.rgb = color & 0xFFFFFF};
  const TColor index = color & ~clSystemColor;
  if (index > kLastThemeColor) throw Exception("Invalid colour " + std::to_string(color));
  return {.isSystem = true, .system = static_cast<ui::SystemColor>(index)};
}

ui::FontDesc FontDescOf(const TFont& font) {
  static const ui::Charset kCharsets[] = {ui::Charset::Default, ui::Charset::Ansi,
                                          ui::Charset::Cyrillic};
  return {font.Name, font.Height, kCharsets[font.Charset], ColorDescOf(font.Color)};
}

TColor TCanvas::ThemeColor(TColor color) const {
  return platform_.SystemColorValue(ColorDescOf(color).system);
}
