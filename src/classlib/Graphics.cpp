// Colours and fonts as the platform is asked for them.
#include "Graphics.h"

namespace {

// Highest theme number ColorSpecOf lets through; a larger one throws.
constexpr TColor kLastThemeColor = static_cast<TColor>(ui::SystemColor::ButtonText);

}  // namespace

ui::ColorSpec ColorSpecOf(TColor color) {
  if (!(color & clSystemColor)) return {.rgb = color & 0xFFFFFF};
  // Only the top bit is cleared, so other stray high bits stay in the index and fail the range
  // check below.
  const TColor index = color & ~clSystemColor;
  if (index > kLastThemeColor) throw Exception("Invalid colour " + std::to_string(color));
  return {.isSystem = true, .system = static_cast<ui::SystemColor>(index)};
}

ui::FontSpec FontSpecOf(const TFont& font) {
  // Indexed by TFontCharset, so the order must follow that enum: RUSSIAN_CHARSET is 2 and picks
  // Cyrillic.
  static const ui::Charset kCharsets[] = {ui::Charset::Default, ui::Charset::Ansi,
                                          ui::Charset::Cyrillic};
  return {font.Name, font.Height, kCharsets[font.Charset], ColorSpecOf(font.Color)};
}

TColor TCanvas::ThemeColor(TColor color) const {
  const ui::ColorSpec spec = ColorSpecOf(color);
  return platform_.SystemColorValue(spec.system);
}
