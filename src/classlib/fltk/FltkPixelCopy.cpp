// FltkPlatform: a form's own copy of its client area, in memory shared with
// the X server: what the window shows there (the form's colour and the pixels
// drawn since it was last repainted). A dense batch is set in the copy and the
// rows it changed go to the window, without reading the window back first.
#include "FltkPlatform.h"

#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

namespace ui {

// Only for 32-bit pixels, the usual true-colour screen, and a server that
// shares memory and pixmaps with us; elsewhere batches go out as stipples.
// Where a part of the window does not show (off the screen, under another
// window) the copy may hold anything: the server leaves that part out of
// every put, and when it shows again the system repaints it, which the copy
// follows (CopyRepainted).
struct ClientCopy {
  Display* display = nullptr;  // the connection it was made for
  int width = 0, height = 0;
  XShmSegmentInfo segment = {};
  XImage* image = nullptr;  // the puts' view of the segment
  Pixmap pixmap = 0;        // the read-back's view of it
  GC readGc = nullptr;      // reads the window in, without exposure events
  // False until it holds what the window shows: read back at the next put.
  bool current = false;
  // The server may still be reading the last put: wait before changing it.
  bool putPending = false;
  unsigned long putSerial = 0;

  std::uint32_t* Row(int y) const {
    return reinterpret_cast<std::uint32_t*>(image->data) + static_cast<std::size_t>(y) * width;
  }
};

namespace {

// The display whose server refused to share memory with us, if any.
Display* g_refusedOn = nullptr;

bool Shares(Display* display) {
  static Display* checkedOn = nullptr;
  static bool shares = false;
  if (display == g_refusedOn) return false;
  if (display != checkedOn) {
    checkedOn = display;
    int major = 0, minor = 0;
    Bool pixmaps = False;
    shares = XShmQueryExtension(display) && XShmQueryVersion(display, &major, &minor, &pixmaps) &&
             pixmaps && XShmPixmapFormat(display) == ZPixmap;
  }
  return shares;
}

void Destroy(ClientCopy* copy) {
  if (!copy) return;
  if (copy->image) {
    if (copy->display == fl_display) {
      if (copy->pixmap) XFreePixmap(fl_display, copy->pixmap);
      if (copy->readGc) XFreeGC(fl_display, copy->readGc);
      XShmDetach(fl_display, &copy->segment);
      // The server may still be reading the last put.
      XSync(fl_display, False);
    }  // else its connection is gone, and the server's hold with it
    copy->image->data = nullptr;  // the segment's, detached below
    XDestroyImage(copy->image);
    shmdt(copy->segment.shmaddr);
  }
  delete copy;
}

// A copy width x height attached by the server, its contents not yet read;
// null where that cannot be.
ClientCopy* Make(Window window, int width, int height) {
  auto* copy = new ClientCopy;
  copy->display = fl_display;
  copy->width = width;
  copy->height = height;
  XShmSegmentInfo& seg = copy->segment;
  copy->image = XShmCreateImage(fl_display, fl_visual->visual, static_cast<unsigned>(fl_visual->depth),
                                ZPixmap, nullptr, &seg, static_cast<unsigned>(width),
                                static_cast<unsigned>(height));
  if (!copy->image || copy->image->bits_per_pixel != 32 || copy->image->bytes_per_line != width * 4) {
    if (copy->image) XDestroyImage(copy->image);
    delete copy;
    return nullptr;
  }
  const std::size_t bytes = static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height);
  seg.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  void* at = seg.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(seg.shmid, nullptr, 0);
  if (at == reinterpret_cast<void*>(-1)) {
    if (seg.shmid >= 0) shmctl(seg.shmid, IPC_RMID, nullptr);
    XDestroyImage(copy->image);  // no data yet
    delete copy;
    return nullptr;
  }
  seg.shmaddr = copy->image->data = static_cast<char*>(at);
  seg.readOnly = False;
  bool attached = false;
  {
    XErrorTrap trap;  // a server on another machine cannot attach it
    attached = XShmAttach(fl_display, &seg) && !trap.Failed();
    if (attached) {
      copy->pixmap = XShmCreatePixmap(fl_display, window, seg.shmaddr, &seg,
                                      static_cast<unsigned>(width), static_cast<unsigned>(height),
                                      static_cast<unsigned>(fl_visual->depth));
      attached = !trap.Failed();
      if (!attached) {
        copy->pixmap = 0;  // never made
        XShmDetach(fl_display, &seg);
      }
    }
  }
  // Gone with the last of us and the server to detach it, however we end.
  shmctl(seg.shmid, IPC_RMID, nullptr);
  if (!attached) {
    copy->image->data = nullptr;
    XDestroyImage(copy->image);
    shmdt(at);
    delete copy;
    return nullptr;
  }
  copy->readGc = XCreateGC(fl_display, copy->pixmap, 0, nullptr);
  XSetGraphicsExposures(fl_display, copy->readGc, False);
  return copy;
}

// Returns once the server has read the last put, so that the copy can change.
void Settle(ClientCopy& copy) {
  if (!copy.putPending) return;
  // A reply or event read since the put tells without asking the server.
  if (static_cast<long>(LastKnownRequestProcessed(fl_display) - copy.putSerial) < 0)
    XSync(fl_display, False);
  copy.putPending = false;
}

// Gives the pixels of `bits` (a row of the batch: 16-bit words of two bytes
// each, the leftmost pixel in the top bit of the low byte) the colour
// `pixel` in `row`, 32-bit pixels; leaves the others as they are. Whether
// the row had any.
bool SetRowPixels(std::uint32_t* row, const std::uint16_t* bits, int width, std::uint32_t pixel) {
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
  bool any = false;
  for (int i = 0; i < whole; ++i) {
    const std::uint32_t w = bits[i];
    if (!w) continue;
    any = true;
    if (w & 0xFF) eight(row + 16 * i, w & 0xFF);
    if (w >> 8) eight(row + 16 * i + 8, w >> 8);
  }
  for (int x = whole * 16; x < width; ++x)
    if ((bits[x >> 4] >> ((x & 15) ^ 7)) & 1u) {
      row[x] = pixel;
      any = true;
    }
  return any;
}

void Fill(ClientCopy& copy, int x, int y, int w, int h, std::uint32_t pixel) {
  const int left = std::max(x, 0), right = std::min(x + w, copy.width);
  const int top = std::max(y, 0), bottom = std::min(y + h, copy.height);
  for (int r = top; r < bottom; ++r) std::fill(copy.Row(r) + left, copy.Row(r) + right, pixel);
}

// Fills exactly the part of the box that lies in the region. Xlib shows a
// region only through questions about rectangles, so a box partly in it is
// halved until each part is wholly in or out: a few thousand questions for
// the few rectangles of an exposure.
void FillRegion(ClientCopy& copy, Region region, XRectangle box, std::uint32_t pixel) {
  if (!box.width || !box.height) return;
  switch (XRectInRegion(region, box.x, box.y, box.width, box.height)) {
    case RectangleOut:
      return;
    case RectangleIn:
      Fill(copy, box.x, box.y, box.width, box.height, pixel);
      return;
    default:
      break;
  }
  XRectangle a = box, b = box;
  if (box.width >= box.height) {
    a.width = static_cast<unsigned short>(box.width / 2);
    b.x = static_cast<short>(box.x + a.width);
    b.width = static_cast<unsigned short>(box.width - a.width);
  } else {
    a.height = static_cast<unsigned short>(box.height / 2);
    b.y = static_cast<short>(box.y + a.height);
    b.height = static_cast<unsigned short>(box.height - a.height);
  }
  FillRegion(copy, region, a, pixel);
  FillRegion(copy, region, b, pixel);
}

}  // namespace

void ReleaseCopy(FltkForm& form) {
  Destroy(form.copy);
  form.copy = nullptr;
}

void CopyRepainted(FltkForm& form, Region region) {
  ClientCopy* copy = form.copy;
  if (!copy || !copy->current || !form.widget) return;
  if (copy->width != form.widget->w() || copy->height != form.widget->h() ||
      copy->display != fl_display) {
    ReleaseCopy(form);  // a size of its own: a new one comes with the next put
    return;
  }
  Settle(*copy);
  const std::uint32_t pixel = static_cast<std::uint32_t>(fl_xpixel(form.widget->color()));
  if (!region) {
    Fill(*copy, 0, 0, copy->width, copy->height, pixel);
    return;
  }
  XRectangle box;
  XClipBox(region, &box);
  FillRegion(*copy, region, box, pixel);
}

void CopyListedPixels(FltkForm& form, const PixelBatch& batch, unsigned long pixel) {
  ClientCopy* copy = form.copy;
  if (!copy || !copy->current) return;
  if (copy->width != batch.Width() || copy->height != batch.Height()) {
    ReleaseCopy(form);
    return;
  }
  Settle(*copy);
  for (const PixelBatch::Point* p = batch.ListBegin(); p != batch.ListEnd(); ++p)
    copy->Row(p->y)[p->x] = static_cast<std::uint32_t>(pixel);
}

// Sets the batch's pixels in the copy and puts back the rows that have any,
// clipped by form.gc as any drawing of ours; false when no copy can be had here.
bool DrawThroughCopy(FltkForm& form, Window window, const PixelBatch& batch, unsigned long pixel) {
  const int width = batch.Width(), height = batch.Height();
  ClientCopy*& copy = form.copy;
  if (copy && (copy->width != width || copy->height != height || copy->display != fl_display))
    ReleaseCopy(form);
  if (!copy) {
    if (!Shares(fl_display)) return false;
    copy = Make(window, width, height);
    if (!copy) {
      g_refusedOn = fl_display;
      return false;
    }
  }
  if (!copy->current) {
    // Once for each new copy (and never again while the copy follows every
    // repaint): the window as it shows now.
    Settle(*copy);
    XCopyArea(fl_display, window, copy->pixmap, copy->readGc, 0, 0, static_cast<unsigned>(width),
              static_cast<unsigned>(height), 0, 0);
    XSync(fl_display, False);
    copy->current = true;
  } else {
    Settle(*copy);
  }
  // Rows that have pixels, put together; a few rows without any between two
  // runs cost the server less in one put than in two. A run goes out when it
  // is a band long, so that the server copies it in while we set the next:
  // copying a dense batch's rows costs it more than setting them costs us.
  constexpr long kJoinGap = 16, kBandRows = 64;
  long runTop = -1, runBottom = -1;
  auto put = [&] {
    if (runTop < 0) return;
    XShmPutImage(fl_display, window, form.gc, copy->image, 0, static_cast<int>(runTop), 0,
                 static_cast<int>(runTop), static_cast<unsigned>(width),
                 static_cast<unsigned>(runBottom - runTop), False);
  };
  bool any = false;
  // Past its list a batch finds its rows in the mask: once, not a row at a time.
  const long top = batch.Top(), bottom = batch.Bottom();
  for (long y = top; y < bottom; ++y) {
    if (!SetRowPixels(copy->Row(static_cast<int>(y)), batch.Row(y), width,
                      static_cast<std::uint32_t>(pixel)))
      continue;
    if (runTop >= 0 && y - runBottom > kJoinGap) {
      put();
      runTop = -1;
    }
    if (runTop < 0) runTop = y;
    runBottom = y + 1;
    any = true;
    if (runBottom - runTop == kBandRows) {
      put();
      XFlush(fl_display);
      runTop = -1;
    }
  }
  put();
  if (any) {
    copy->putPending = true;
    copy->putSerial = NextRequest(fl_display) - 1;
  }
  return true;
}

std::size_t CopyBytes(const FltkForm& form) {
  return form.copy ? static_cast<std::size_t>(form.copy->width) * 4 *
                         static_cast<std::size_t>(form.copy->height)
                   : 0;
}

}  // namespace ui
