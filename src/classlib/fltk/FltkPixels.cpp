// FltkPlatform: drawing straight on a form, outside of painting. An event's
// pixels wait in the form's PixelBatch and go out together: a few as one
// XDrawPoints; many set into the form's shared-memory copy of its client
// area, whose changed rows go to the window (FltkPixelCopy.cpp), or where
// that cannot be, as 1-bit bands used as a stipple. Every way leaves out the
// rectangles of the controls that show, since FLTK's controls are drawn on
// the form's own window. Also reading a pixel back, and the theme's colours.
#include "FltkPlatform.h"

#include <algorithm>
#include <array>

namespace ui {

namespace {

// Rows a band holds: bounds what the server keeps for the stipple.
constexpr int kBandRows = 128;

// The form's client area less the controls that show.
Region DrawableRegion(const FltkForm& form) {
  Region region = XCreateRegion();
  XRectangle all = {0, 0, static_cast<unsigned short>(form.widget->w()),
                    static_cast<unsigned short>(form.widget->h())};
  XUnionRectWithRegion(&all, region, region);
  for (const FltkNode* control : form.controls) {
    const Fl_Widget* widget = control->widget;
    if (!widget || !widget->visible()) continue;
    Region hole = XCreateRegion();
    XRectangle rect = {static_cast<short>(widget->x()), static_cast<short>(widget->y()),
                       static_cast<unsigned short>(widget->w()),
                       static_cast<unsigned short>(widget->h())};
    XUnionRectWithRegion(&rect, hole, hole);
    XSubtractRegion(region, hole, region);
    XDestroyRegion(hole);
  }
  return region;
}

void DrawListed(Window window, GC gc, const PixelBatch& batch) {
  static std::array<XPoint, PixelBatch::kListLimit> points;
  std::size_t n = 0;
  for (const PixelBatch::Point* p = batch.ListBegin(); p != batch.ListEnd(); ++p)
    points[n++] = {static_cast<short>(p->x), static_cast<short>(p->y)};
  XDrawPoints(fl_display, window, gc, points.data(), static_cast<int>(n), CoordModeOrigin);
}

bool BandIsEmpty(const PixelBatch& batch, long top, int rows) {
  const std::uint16_t* first = batch.Row(top);
  const std::uint16_t* end = first + static_cast<std::size_t>(rows) * batch.Stride();
  return std::all_of(first, end, [](std::uint16_t w) { return w == 0; });
}

// Rows [from, to) of the batch, a band at a time as the stipple of a filled
// rectangle: the server draws the colour where a bit is set and nothing else.
void DrawStippled(FltkForm& form, Window window, const PixelBatch& batch, long from, long to) {
  const int width = batch.Width();
  if (!form.band || form.bandWidth != width) {
    if (form.band) XFreePixmap(fl_display, form.band);
    if (form.bandGc) XFreeGC(fl_display, form.bandGc);
    form.band = XCreatePixmap(fl_display, window, static_cast<unsigned>(width), kBandRows, 1);
    form.bandGc = XCreateGC(fl_display, form.band, 0, nullptr);
    XSetForeground(fl_display, form.bandGc, 1);
    XSetBackground(fl_display, form.bandGc, 0);
    form.bandWidth = width;
  }
  XSetStipple(fl_display, form.gc, form.band);
  XSetFillStyle(fl_display, form.gc, FillStippled);
  for (long top = from; top < to; top += kBandRows) {
    const int rows = static_cast<int>(std::min<long>(kBandRows, to - top));
    if (BandIsEmpty(batch, top, rows)) continue;
    // The batch's rows are bytes with the leftmost pixel in the top bit.
    XImage image = {};
    image.width = width;
    image.height = rows;
    image.format = XYBitmap;
    image.data = reinterpret_cast<char*>(const_cast<std::uint16_t*>(batch.Row(top)));
    image.byte_order = MSBFirst;
    image.bitmap_unit = 8;
    image.bitmap_bit_order = MSBFirst;
    image.bitmap_pad = 16;
    image.depth = 1;
    image.bytes_per_line = static_cast<int>(batch.Stride() * 2);
    image.bits_per_pixel = 1;
    if (!XInitImage(&image)) continue;
    XPutImage(fl_display, form.band, form.bandGc, &image, 0, 0, 0, 0,
              static_cast<unsigned>(width), static_cast<unsigned>(rows));
    // The stipple's 1 bits take the colour; the window stays as it was elsewhere.
    XSetTSOrigin(fl_display, form.gc, 0, static_cast<int>(top));
    XFillRectangle(fl_display, window, form.gc, 0, static_cast<int>(top),
                   static_cast<unsigned>(width), static_cast<unsigned>(rows));
  }
  XSetFillStyle(fl_display, form.gc, FillSolid);
}

}  // namespace

void FltkPlatform::Flush(FltkForm& form) noexcept {
  PixelBatch& batch = form.batch;
  if (batch.Empty()) return;
  Fl_Window* fl = form.window();
  const Window window = fl && fl->shown() && fl->visible() ? fl_xid(fl) : 0;
  if (window) {
    if (!form.gc) form.gc = XCreateGC(fl_display, window, 0, nullptr);
    const Rgb c = batch.Color();
    const unsigned long pixel =
        fl_xpixel(static_cast<uchar>(c & 0xFF), static_cast<uchar>((c >> 8) & 0xFF),
                  static_cast<uchar>((c >> 16) & 0xFF));
    XSetForeground(fl_display, form.gc, pixel);
    Region region = DrawableRegion(form);
    XSetRegion(fl_display, form.gc, region);
    XDestroyRegion(region);
    if (batch.Listed()) {
      DrawListed(window, form.gc, batch);
      CopyListedPixels(form, batch, pixel);  // so that the next dense batch keeps them
    } else if (!DrawThroughCopy(form, window, batch, pixel)) {
      DrawStippled(form, window, batch, batch.Top(), batch.Bottom());
    }
    XFlush(fl_display);
  }
  // Nothing of the batch is kept past the event (the copy holds what the
  // window shows, not what was set).
  batch.Clear();
}

void FltkPlatform::DoDrawAllHeldPixels() noexcept {
  for (FltkForm* form : forms_) Flush(*form);
}

Rgb FltkPlatform::DoGetPixel(Handle handle, int x, int y) {
  constexpr Rgb kInvalid = 0xFFFFFFFF;
  FltkForm* form = FormOf(handle);
  if (!form || !form->widget || !form->window()->shown() || !form->window()->visible())
    return kInvalid;
  if (x < 0 || y < 0 || x >= form->widget->w() || y >= form->widget->h()) return kInvalid;
  // From the server, not from the form's copy of its client area: the copy
  // holds nothing of the controls and knows nothing of what other windows cover.
  XErrorTrap trap;  // a window partly off the screen cannot be read there
  XImage* image =
      XGetImage(fl_display, fl_xid(form->window()), x, y, 1, 1, AllPlanes, ZPixmap);
  if (trap.Failed() || !image) {
    if (image) XDestroyImage(image);
    return kInvalid;
  }
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  const Visual* visual = fl_visual->visual;
  if (fl_visual->c_class != TrueColor) {
    // A display whose colours go through a colour map (an 8-bit PseudoColor
    // one has no masks): the map says what the pixel shows.
    XColor color = {};
    color.pixel = pixel;
    XQueryColor(fl_display, fl_colormap, &color);
    return static_cast<Rgb>(color.red >> 8) | static_cast<Rgb>(color.green >> 8) << 8 |
           static_cast<Rgb>(color.blue >> 8) << 16;
  }
  auto channel = [pixel](unsigned long mask) -> Rgb {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long top = mask >> shift;
    return static_cast<Rgb>(((pixel & mask) >> shift) * 255 / top);
  };
  return channel(visual->red_mask) | channel(visual->green_mask) << 8 |
         channel(visual->blue_mask) << 16;
}

Rgb FltkPlatform::SystemColorValue(SystemColor color) {
  switch (color) {
    case SystemColor::WindowText:
    case SystemColor::ButtonText:
      return 0x000000;
    case SystemColor::Window:
      return 0xFFFFFF;
    case SystemColor::ButtonFace: {
      uchar r = 0, g = 0, b = 0;
      Fl::get_color(FL_BACKGROUND_COLOR, r, g, b);
      return static_cast<Rgb>(r) | static_cast<Rgb>(g) << 8 | static_cast<Rgb>(b) << 16;
    }
  }
  return 0;
}

}  // namespace ui
