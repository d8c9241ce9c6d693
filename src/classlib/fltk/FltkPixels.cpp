// FltkPlatform: drawing straight on a form, outside of painting. An event's
// pixels wait in the form's PixelBatch and go out together: a few as one
// XDrawPoints; many set into a shared-memory copy of the window's rows that
// goes back whole, or where that cannot be, as 1-bit bands used as a
// stipple. Every way leaves out the rectangles of the controls that show,
// since FLTK's controls are drawn on the form's own window. Also reading a
// pixel back, and the theme's colours.
#include "FltkInternal.h"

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
// pixels has the server copy the window's rows into shared memory, sets its
// pixels there and puts the rows back, clipped as any drawing of ours. Two
// halves of kSharedBytes each take turns, a band of rows apiece: while we
// set the pixels of one band, the server copies in the next. One pair serves
// every form (flushes never overlap). Only for 32-bit pixels, the usual
// true-colour screen, and a server that shares pixmaps with us.
constexpr std::size_t kSharedBytes = std::size_t{4} << 20;

struct SharedHalf {
  XShmSegmentInfo segment = {};
  XImage* image = nullptr;  // the put's view of the segment
  Pixmap pixmap = 0;        // the copy's view of it
};
struct SharedRows {
  Display* display = nullptr;  // the connection it was made for
  Visual* visual = nullptr;
  int width = 0, rows = 0;  // a band's
  SharedHalf half[2];
  GC copyGc = nullptr;   // copies the window's rows in, without exposure events
  bool refused = false;  // nothing shared with this server: stipples only
};
SharedRows g_shared;

void ReleaseHalf(SharedHalf& h) {
  if (h.pixmap) XFreePixmap(g_shared.display, h.pixmap);
  if (h.image) {
    XShmDetach(g_shared.display, &h.segment);
    // The server may still be reading the last put.
    XSync(g_shared.display, False);
    h.image->data = nullptr;  // the segment's, detached below
    XDestroyImage(h.image);
    shmdt(h.segment.shmaddr);
  }
  h = SharedHalf{};
}

void ReleaseShared() {
  for (SharedHalf& h : g_shared.half) ReleaseHalf(h);
  g_shared.width = g_shared.rows = 0;
}

// A half of `rows` rows `width` pixels wide, attached by the server; false
// where that cannot be.
bool MakeHalf(SharedHalf& h, Window window, int width, int rows) {
  h.image = XShmCreateImage(fl_display, fl_visual->visual, static_cast<unsigned>(fl_visual->depth),
                            ZPixmap, nullptr, &h.segment, static_cast<unsigned>(width),
                            static_cast<unsigned>(rows));
  if (!h.image) return false;
  if (h.image->bits_per_pixel != 32 || h.image->bytes_per_line != width * 4) {
    XDestroyImage(h.image);
    h.image = nullptr;
    return false;
  }
  const std::size_t bytes =
      static_cast<std::size_t>(h.image->bytes_per_line) * static_cast<std::size_t>(rows);
  h.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  void* at = h.segment.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(h.segment.shmid, nullptr, 0);
  if (at == reinterpret_cast<void*>(-1)) {
    if (h.segment.shmid >= 0) shmctl(h.segment.shmid, IPC_RMID, nullptr);
    XDestroyImage(h.image);  // no data yet
    h.image = nullptr;
    return false;
  }
  h.segment.shmaddr = h.image->data = static_cast<char*>(at);
  h.segment.readOnly = False;
  bool attached = false;
  {
    XErrorTrap trap;  // a server on another machine cannot attach it
    attached = XShmAttach(fl_display, &h.segment) && !trap.Failed();
    if (attached) {
      h.pixmap = XShmCreatePixmap(fl_display, window, h.segment.shmaddr, &h.segment,
                                  static_cast<unsigned>(width), static_cast<unsigned>(rows),
                                  static_cast<unsigned>(fl_visual->depth));
      attached = !trap.Failed();
    }
  }
  // Gone with the last of us and the server to detach it, however we end.
  shmctl(h.segment.shmid, IPC_RMID, nullptr);
  if (!attached) {
    if (h.pixmap) XFreePixmap(fl_display, h.pixmap);
    h.pixmap = 0;
    h.image->data = nullptr;
    XDestroyImage(h.image);
    h.image = nullptr;
    shmdt(at);
    return false;
  }
  return true;
}

// The two halves for bands of rows `width` pixels wide, or false where
// shared memory cannot be had.
bool SharedHalves(Window window, int width, int height) {
  if (g_shared.display != fl_display || g_shared.visual != fl_visual->visual) {
    if (g_shared.display == fl_display) {
      ReleaseShared();
      if (g_shared.copyGc) XFreeGC(fl_display, g_shared.copyGc);
    } else {  // its connection is gone, and the server's hold with it
      for (SharedHalf& h : g_shared.half)
        if (h.image) shmdt(h.segment.shmaddr);
    }
    g_shared = SharedRows{};
    g_shared.display = fl_display;
    g_shared.visual = fl_visual->visual;
    int major = 0, minor = 0;
    Bool pixmaps = False;
    g_shared.refused = !XShmQueryExtension(fl_display) ||
                       !XShmQueryVersion(fl_display, &major, &minor, &pixmaps) || !pixmaps ||
                       XShmPixmapFormat(fl_display) != ZPixmap;
  }
  if (g_shared.refused) return false;
  // The client area in two bands or more, each at most kSharedBytes, all
  // nearly the same height: one copy in to wait for, the rest overlapped.
  const std::size_t h = static_cast<std::size_t>(std::max(height, 1));
  const std::size_t line = static_cast<std::size_t>(width) * 4;
  const std::size_t bands = std::max<std::size_t>(2, (h * line + kSharedBytes - 1) / kSharedBytes);
  const std::size_t most = std::max<std::size_t>(kSharedBytes / line, 1);
  const int rows = static_cast<int>(std::clamp<std::size_t>((h + bands - 1) / bands, 1, most));
  if (g_shared.half[0].image && g_shared.width == width && g_shared.rows == rows) return true;
  ReleaseShared();
  if (!MakeHalf(g_shared.half[0], window, width, rows) ||
      !MakeHalf(g_shared.half[1], window, width, rows)) {
    ReleaseShared();
    g_shared.refused = true;
    return false;
  }
  if (!g_shared.copyGc) {
    g_shared.copyGc = XCreateGC(fl_display, g_shared.half[0].pixmap, 0, nullptr);
    XSetGraphicsExposures(fl_display, g_shared.copyGc, False);
  }
  g_shared.width = width;
  g_shared.rows = rows;
  return true;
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

// The batch through shared memory; false when it cannot be had here. The
// server copies what the window shows in (a part it does not show, off the
// screen or under another window, stays as it was in the half; the put
// leaves that part out again), we set the pixels, the server puts the rows
// back. Each wait for the server covers the copy of one band in and the put
// of the one before; the copy of the next band in goes on meanwhile.
bool DrawShared(FltkForm& form, Window window, const PixelBatch& batch, unsigned long pixel) {
  const int width = batch.Width();
  if (!SharedHalves(window, width, batch.Height())) return false;
  const long band = g_shared.rows;
  auto rowsFrom = [&](long top) { return static_cast<int>(std::min(band, batch.Bottom() - top)); };
  // The top of the first band from `top` on that has pixels, or Bottom().
  auto next = [&](long top) {
    while (top < batch.Bottom() && BandIsEmpty(batch, top, rowsFrom(top))) top += band;
    return std::min(top, batch.Bottom());
  };
  auto copyIn = [&](long top, const SharedHalf& into) {
    XCopyArea(fl_display, window, into.pixmap, g_shared.copyGc, 0, static_cast<int>(top),
              static_cast<unsigned>(width), static_cast<unsigned>(rowsFrom(top)), 0, 0);
  };
  long top = next(batch.Top());
  if (top < batch.Bottom()) copyIn(top, g_shared.half[0]);
  for (int turn = 0; top < batch.Bottom(); turn ^= 1) {
    const SharedHalf& h = g_shared.half[turn];
    const int rows = rowsFrom(top);
    const long after = next(top + band);
    XSync(fl_display, False);  // this band is in, the one before is back
    if (after < batch.Bottom()) copyIn(after, g_shared.half[turn ^ 1]);
    XFlush(fl_display);
    auto* pixels = reinterpret_cast<std::uint32_t*>(h.image->data);
    const std::size_t stride = static_cast<std::size_t>(h.image->bytes_per_line) / 4;
    for (int r = 0; r < rows; ++r)
      SetRowPixels(pixels + stride * static_cast<std::size_t>(r), batch.Row(top + r), width,
                   static_cast<std::uint32_t>(pixel));
    // form.gc's clip leaves out the controls; the rest of the rows is what it was.
    XShmPutImage(fl_display, window, form.gc, h.image, 0, 0, 0, static_cast<int>(top),
                 static_cast<unsigned>(width), static_cast<unsigned>(rows), False);
    top = after;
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

void FltkPlatform::DrawAllHeldPixels() noexcept {
  for (FltkForm* form : forms_) Flush(*form);
}

Rgb FltkPlatform::ReadPixel(Handle handle, int x, int y) {
  constexpr Rgb kInvalid = 0xFFFFFFFF;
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
