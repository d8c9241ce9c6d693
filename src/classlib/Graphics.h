// Colours, fonts and the canvas through which a form's client area is drawn.
#pragma once

#include <cstdint>

#include "Exceptions.h"
#include "platform/PixelBatch.h"
#include "platform/Platform.h"

// 0x00BBGGRR, or a colour of the desktop's theme: the top byte 0x80 and the
// theme colour's number in the low byte.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSystemColor = 0x80000000;
constexpr TColor clWindowText = clSystemColor | static_cast<TColor>(ui::SystemColor::WindowText);
constexpr TColor clWindow = clSystemColor | static_cast<TColor>(ui::SystemColor::Window);
constexpr TColor clBtnFace = clSystemColor | static_cast<TColor>(ui::SystemColor::ButtonFace);
constexpr TColor clBtnText = clSystemColor | static_cast<TColor>(ui::SystemColor::ButtonText);

// What the platform is asked for; a value it cannot name raises Exception.
ui::ColorDesc ColorDescOf(TColor color);

// The character set a font is asked for in.
enum TFontCharset { DEFAULT_CHARSET, ANSI_CHARSET, RUSSIAN_CHARSET };

struct TFont {
  String Name;
  int Height = 0;
  TFontCharset Charset = DEFAULT_CHARSET;
  TColor Color = clWindowText;
};

ui::FontDesc FontDescOf(const TFont& font);

class TCanvas;

// Canvas->Pixels[x][y]: read or set one pixel of the client area.
class TCanvasPixels {
 public:
  class Pixel {
   public:
    Pixel(TCanvas& canvas, int x, int y) : canvas_(canvas), x_(x), y_(y) {}
    operator TColor() const;
    Pixel& operator=(TColor color);

   private:
    TCanvas& canvas_;
    int x_, y_;
  };
  class Column {
   public:
    Column(TCanvas& canvas, int x) : canvas_(canvas), x_(x) {}
    Pixel operator[](int y) const { return Pixel(canvas_, x_, y); }

   private:
    TCanvas& canvas_;
    int x_;
  };

  explicit TCanvasPixels(TCanvas& canvas) : canvas_(canvas) {}
  Column operator[](int x) const { return Column(canvas_, x); }

 private:
  TCanvas& canvas_;
};

// Draws straight on a window: nothing of what it draws is kept, so a repaint
// by the system brings back the window's own colour. The platform holds the
// pixels of an event back in a batch of one colour; once the batch is drawn
// from its mask, a pixel of its colour goes straight into it, inline, since a
// tick may set millions; any other goes through the platform, which lists the
// first pixels of a batch and draws the batch before a pixel of another colour.
class TCanvas {
 public:
  TCanvas(ui::Platform& platform, ui::Handle window)
      : Pixels(*this), platform_(platform), window_(window), batch_(BatchOf(platform, window)) {}
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TCanvasPixels Pixels;

  TColor GetPixel(int x, int y) const { return platform_.GetPixel(window_, x, y); }
  void SetPixel(int x, int y, TColor color) {
    // No test of whether there is a batch at all: with one more condition
    // here the compiler no longer keeps a loop of pixels of one colour free
    // of the other path (and the caller's variables in registers).
    if (batch_.HasColor(color)) {
      batch_.Set(x, y);
      return;
    }
    // A theme colour may throw (one the library does not know); the colour
    // of a loop's pixels is mostly a constant, and then this goes. What is
    // left is a call that never throws, so that a loop inside a try keeps
    // its values in registers around it.
    if (color & clSystemColor) color = ThemeColor(color);
    platform_.SetPixel(window_, x, y, color);
  }

 private:
  [[gnu::noinline]] TColor ThemeColor(TColor color) const;

  ui::Platform& platform_;
  ui::Handle window_;
  static ui::PixelBatch& BatchOf(ui::Platform& platform, ui::Handle window) {
    ui::PixelBatch* batch = platform.PixelBatchOf(window);
    return batch ? *batch : ui::PixelBatch::Unbatched();
  }

  ui::PixelBatch& batch_;
};

inline TCanvasPixels::Pixel::operator TColor() const { return canvas_.GetPixel(x_, y_); }
inline TCanvasPixels::Pixel& TCanvasPixels::Pixel::operator=(TColor color) {
  canvas_.SetPixel(x_, y_, color);
  return *this;
}
