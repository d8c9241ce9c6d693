// Colours, fonts and the canvas through which a form's client area is drawn.
#pragma once

#include <cstdint>

#include "Exceptions.h"
#include "platform/Platform.h"

using TColor = std::uint32_t;  // 0x00BBGGRR
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clWindowText = 0x80000008;  // the system's window-text colour

constexpr int DEFAULT_CHARSET = 1;

struct TFont {
  String Name;
  int Height = 0;
  int Charset = DEFAULT_CHARSET;
  TColor Color = clWindowText;
};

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
// by the system brings back the window's own colour.
class TCanvas {
 public:
  TCanvas(ui::Platform& platform, ui::Handle window)
      : Pixels(*this), platform_(platform), window_(window) {}
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TCanvasPixels Pixels;

  TColor GetPixel(int x, int y) const { return platform_.GetPixel(window_, x, y); }
  void SetPixel(int x, int y, TColor color) { platform_.SetPixel(window_, x, y, color); }

 private:
  ui::Platform& platform_;
  ui::Handle window_;
};

inline TCanvasPixels::Pixel::operator TColor() const { return canvas_.GetPixel(x_, y_); }
inline TCanvasPixels::Pixel& TCanvasPixels::Pixel::operator=(TColor color) {
  canvas_.SetPixel(x_, y_, color);
  return *this;
}
