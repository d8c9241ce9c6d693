// The screen's density on X: the Xft.dpi resource that desktops set in the X
// resource database for their text scale (192 at twice the size). FLTK
// itself reads no density, so the library scales the forms by this one, and
// the backend what it draws of its own: the boxes, the hints, the help glyph.
#include <cmath>
#include <cstdlib>

#include "FltkPlatform.h"

namespace ui {

int FltkPlatform::PixelsPerInch() {
  constexpr int kUnset = 96;
  // A density no screen has (the resource is text any client may set) counts
  // as none: within it, a form stays far inside X's 32767-pixel windows.
  constexpr double kMost = 9600;
  Open();
  const char* text = XGetDefault(fl_display, "Xft", "dpi");
  if (!text) return kUnset;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  while (end != text && (*end == ' ' || *end == '\t')) ++end;
  if (end == text || *end != '\0' || !std::isfinite(value) || value < 1 || value > kMost) return kUnset;
  return static_cast<int>(std::lround(value));
}

int FltkPlatform::AtDensity(int pixels) {
  // Held far inside int: the density is at most 100 times the stored one.
  return static_cast<int>(std::lround(static_cast<double>(pixels) * PixelsPerInch() / 96.0));
}

}  // namespace ui
