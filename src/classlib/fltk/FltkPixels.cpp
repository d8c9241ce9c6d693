// FltkPlatform: drawing straight on a form, outside of painting. An event's
// pixels wait in the form's PixelBatch and go out together: a few as one
// XDrawPoints; many set into a shared-memory copy of the window's rows, read
// and put back whole, or where that cannot be, as 1-bit bands used as a
// stipple. Every way leaves out the rectangles of the controls that show,
// since FLTK's controls are drawn on the form's own window. Also reading a
// pixel back, and the theme's colours.
#include "FltkPlatform.h"

#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <array>
#include <cstring>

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

// The server's stipple costs it several nanoseconds a pixel of a dense
// batch; copying rows to and from memory it shares with us costs it a
// fraction of one, and setting the pixels here less. So a batch of many
// pixels reads the window's rows into shared memory, sets its pixels there
// and puts the rows back, clipped as any drawing of ours. One image serves
// every form (flushes never overlap); it holds at most kSharedBytes, a band
// of rows at a time. Only for 32-bit pixels, the usual true-colour screen.
constexpr std::size_t kSharedBytes = std::size_t{2} << 20;

struct SharedRows {
  Display* display = nullptr;  // the connection it was made for
  Visual* visual = nullptr;
  XShmSegmentInfo segment = {};
  XImage* image = nullptr;
  int rows = 0;         // the band's rows, at most
  bool refused = false;  // no shared memory with this server: stipples only
};
SharedRows g_shared;

void ReleaseShared() {
  if (!g_shared.image) return;
  // The server may still be reading the last put.
  XShmDetach(g_shared.display, &g_shared.segment);
  XSync(g_shared.display, False);
  g_shared.image->data = nullptr;  // the segment's, detached below
  XDestroyImage(g_shared.image);
  shmdt(g_shared.segment.shmaddr);
  g_shared.image = nullptr;
  g_shared.rows = 0;
}

// The image for bands of rows `width` pixels wide, or null where shared
// memory cannot be had.
XImage* SharedImage(int width, int height) {
  if (g_shared.display != fl_display || g_shared.visual != fl_visual->visual) {
    if (g_shared.display == fl_display) {
      ReleaseShared();
    } else if (g_shared.image) {  // its connection is gone, and the server's hold with it
      shmdt(g_shared.segment.shmaddr);
    }
    g_shared = SharedRows{};
    g_shared.display = fl_display;
    g_shared.visual = fl_visual->visual;
    g_shared.refused = !XShmQueryExtension(fl_display);
  }
  if (g_shared.refused) return nullptr;
  const int bytesPerLine = width * 4;
  const int rows = static_cast<int>(std::clamp<std::size_t>(
      kSharedBytes / static_cast<std::size_t>(std::max(bytesPerLine, 1)), 1,
      static_cast<std::size_t>(std::max(height, 1))));
  if (g_shared.image && g_shared.image->width == width && g_shared.rows == rows)
    return g_shared.image;
  ReleaseShared();
  XImage* image = XShmCreateImage(fl_display, fl_visual->visual,
                                  static_cast<unsigned>(fl_visual->depth), ZPixmap, nullptr,
                                  &g_shared.segment, static_cast<unsigned>(width),
                                  static_cast<unsigned>(rows));
  if (!image) return nullptr;
  if (image->bits_per_pixel != 32 || image->bytes_per_line != bytesPerLine) {
    XDestroyImage(image);
    g_shared.refused = true;
    return nullptr;
  }
  const std::size_t bytes = static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(rows);
  g_shared.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  void* at = g_shared.segment.shmid < 0 ? reinterpret_cast<void*>(-1)
                                        : shmat(g_shared.segment.shmid, nullptr, 0);
  if (at == reinterpret_cast<void*>(-1)) {
    if (g_shared.segment.shmid >= 0) shmctl(g_shared.segment.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);  // no data yet
    g_shared.refused = true;
    return nullptr;
  }
  g_shared.segment.shmaddr = image->data = static_cast<char*>(at);
  g_shared.segment.readOnly = False;
  bool attached = false;
  {
    XErrorTrap trap;  // a server on another machine cannot attach it
    attached = XShmAttach(fl_display, &g_shared.segment) && !trap.Failed();
  }
  // Gone with the last of us and the server to detach it, however we end.
  shmctl(g_shared.segment.shmid, IPC_RMID, nullptr);
  if (!attached) {
    image->data = nullptr;
    XDestroyImage(image);
    shmdt(at);
    g_shared.refused = true;
    return nullptr;
  }
  g_shared.image = image;
  g_shared.rows = rows;
  return image;
}

// The X errors of the requests from g_firstOwn on are the band's; those of
// earlier requests go to the handler that was there before.
XErrorHandler g_previousHandler = nullptr;
unsigned long g_firstOwn = 0;
bool g_ownFailed = false;
int CatchOwnError(Display* display, XErrorEvent* error) {
  if (static_cast<long>(error->serial - g_firstOwn) >= 0) {
    g_ownFailed = true;
    return 0;
  }
  return g_previousHandler ? g_previousHandler(display, error) : 0;
}

// Reads rows [top, top + rows) of the window into the image; false where the
// server cannot (a window partly off the screen, or gone meanwhile).
bool ReadRows(Window window, XImage* image, long top, int rows) {
  image->height = rows;
  g_firstOwn = NextRequest(fl_display);
  g_ownFailed = false;
  g_previousHandler = XSetErrorHandler(CatchOwnError);
  const Status read = XShmGetImage(fl_display, window, image, 0, static_cast<int>(top), AllPlanes);
  XSetErrorHandler(g_previousHandler);
  return read && !g_ownFailed;
}

// Gives the pixels of `bits` (a row of the batch: 16-bit words of two bytes
// each, the leftmost pixel in the top bit of the low byte) the colour
// `pixel` in `row`, 32-bit pixels; leaves the others as they are.
void SetRowPixels(std::uint32_t* row, const std::uint16_t* bits, int width, std::uint32_t pixel) {
  using Lanes = std::uint32_t __attribute__((vector_size(16)));
  const Lanes left = {0x80, 0x40, 0x20, 0x10}, right = {0x08, 0x04, 0x02, 0x01};
  const Lanes colour = {pixel, pixel, pixel, pixel};
  // Eight pixels from one byte of the mask, four lanes at a time.
  auto eight = [&](std::uint32_t* p, std::uint32_t byte) {
    const Lanes b = {byte, byte, byte, byte};
    Lanes a, c;
    std::memcpy(&a, p, sizeof a);
    std::memcpy(&c, p + 4, sizeof c);
    const Lanes ma = reinterpret_cast<Lanes>((b & left) != 0);
    const Lanes mc = reinterpret_cast<Lanes>((b & right) != 0);
    a = (a & ~ma) | (colour & ma);
    c = (c & ~mc) | (colour & mc);
    std::memcpy(p, &a, sizeof a);
    std::memcpy(p + 4, &c, sizeof c);
  };
  const int whole = width / 16;  // words of 16 pixels all inside the row
  for (int i = 0; i < whole; ++i) {
    const std::uint32_t w = bits[i];
    if (!w) continue;
    if (w & 0xFF) eight(row + 16 * i, w & 0xFF);
    if (w >> 8) eight(row + 16 * i + 8, w >> 8);
  }
  for (int x = whole * 16; x < width; ++x)
    if ((bits[x >> 4] >> ((x & 15) ^ 7)) & 1u) row[x] = pixel;
}

// The batch through shared memory, a band of rows at a time; false when it
// cannot be had here at all. Rows that a band could not read go out as a
// stipple.
bool DrawShared(FltkForm& form, Window window, const PixelBatch& batch, unsigned long pixel) {
  XImage* image = SharedImage(batch.Width(), batch.Height());
  if (!image) return false;
  const int band = g_shared.rows;
  for (long top = batch.Top(); top < batch.Bottom(); top += band) {
    const int rows = static_cast<int>(std::min<long>(band, batch.Bottom() - top));
    if (BandIsEmpty(batch, top, rows)) continue;
    if (!ReadRows(window, image, top, rows)) {
      DrawStippled(form, window, batch, top, batch.Bottom());
      return true;
    }
    for (int r = 0; r < rows; ++r)
      SetRowPixels(reinterpret_cast<std::uint32_t*>(image->data + static_cast<std::size_t>(r) *
                                                                      static_cast<std::size_t>(image->bytes_per_line)),
                   batch.Row(top + r), batch.Width(), static_cast<std::uint32_t>(pixel));
    // form.gc's clip leaves out the controls; the rest of the rows is what it was.
    XShmPutImage(fl_display, window, form.gc, image, 0, 0, 0, static_cast<int>(top),
                 static_cast<unsigned>(batch.Width()), static_cast<unsigned>(rows), False);
  }
  return true;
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
    if (batch.Listed())
      DrawListed(window, form.gc, batch);
    else if (!DrawShared(form, window, batch, pixel))
      DrawStippled(form, window, batch, batch.Top(), batch.Bottom());
    XFlush(fl_display);
  }
  // Nothing of the pixels is kept past the event.
  batch.Clear();
}

void FltkPlatform::FlushPixels() noexcept {
  for (FltkForm* form : forms_) Flush(*form);
}

void FltkPlatform::SetOtherPixel(FltkForm& form, int x, int y, Rgb color) {
  Flush(form);  // the pixels before it, in their colour
  form.batch.SetColor(color);
  form.batch.Set(x, y);
}

Rgb FltkPlatform::GetPixel(Handle handle, int x, int y) {
  constexpr Rgb kInvalid = 0xFFFFFFFF;
  FlushPixels();
  FltkForm* form = FormOf(handle);
  if (!form || !form->widget || !form->window()->shown() || !form->window()->visible())
    return kInvalid;
  if (x < 0 || y < 0 || x >= form->widget->w() || y >= form->widget->h()) return kInvalid;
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
