// WebPlatform: a form's client area as one RGBA buffer in the program's
// memory. The canvas sets a run of one colour in the form's pixel batch; the
// batch goes into the buffer (none where a control shows, as a window clips
// its children) before any other change to it, and what an event changed is
// put on the page when the event returns, in small rectangles or the one
// around them, whichever costs the page less: the page shows every pixel in
// the order it was set, since it draws nothing in between.
#include <algorithm>
#include <climits>
#include <cstdint>

#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#include "WebPage.h"
#include "WebPlatform.h"

namespace ui {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;

// 0x00BBGGRR is already the byte order R, G, B of the page's pixels.
std::uint32_t PagePixel(Rgb color) { return kOpaque | (color & 0xFFFFFFu); }

bool Inside(const Rect& r, int x, int y) {
  return x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
}

// The page reads the rectangles as four ints each.
static_assert(sizeof(Rect) == 4 * sizeof(std::int32_t) && alignof(Rect) == alignof(std::int32_t));

// The 16 pixels of a mask word: pixel p is bit p ^ 7 (the order of 1-bit
// bitmaps); those whose bit is set become PIXEL, the others stay. No branch
// a pixel: in a dense batch half the bits are set, at random.
#ifdef __wasm_simd128__
void SetWord(std::uint32_t* out, unsigned word, std::uint32_t pixel) {
  const v128_t bits = wasm_i32x4_splat(static_cast<std::int32_t>(word));
  const v128_t value = wasm_i32x4_splat(static_cast<std::int32_t>(pixel));
  // Pixels 0-3 are bits 7-4, 4-7 bits 3-0, 8-11 bits 15-12, 12-15 bits 11-8.
  static constexpr int kFirstBit[4] = {7, 3, 15, 11};
  for (int g = 0; g < 4; ++g) {
    const int b = kFirstBit[g];
    const v128_t which = wasm_i32x4_make(1 << b, 1 << (b - 1), 1 << (b - 2), 1 << (b - 3));
    const v128_t set = wasm_i32x4_ne(wasm_v128_and(bits, which), wasm_i32x4_splat(0));
    v128_t* at = reinterpret_cast<v128_t*>(out + 4 * g);
    wasm_v128_store(at, wasm_v128_bitselect(value, wasm_v128_load(at), set));
  }
}
#else
void SetWord(std::uint32_t* out, unsigned word, std::uint32_t pixel) {
  for (unsigned p = 0; p < 16; ++p) {
    const std::uint32_t set = 0u - ((word >> (p ^ 7u)) & 1u);
    out[p] = (out[p] & ~set) | (pixel & set);
  }
}
#endif

// What a put costs the page, in pixels' worth. On the page's canvas (kept
// in the browser's memory) a put of a whole 1280 x 1005 frame took 0.25 ms
// in Chromium, 0.26 to 0.34 in WebKit and 0.56 to 0.88 in Firefox, and a
// dot's put about 0.6, 0.55 and 0.32 us: putting each dot or one rectangle
// around them costs the same near 420, 550 and 2,000 dots. A call weighs
// 1,000 here, which with the room for 1,280 rectangles (WebForm) chooses
// the one put from about 1,290 dots: later than Chromium and WebKit would
// (each dot costs there what the per-pixel way's fill does, or less), and
// earlier than Firefox would, where from 1,300 to about 1,800 dots the one
// put costs more than filling each dot (a 1,300-dot tick took 585 us,
// the per-pixel way 460).
constexpr long long kPutCall = 1000;

long long PutCost(const Rect& r) { return kPutCall + static_cast<long long>(r.width) * r.height; }

Rect Around(const Rect* rects, std::size_t count) noexcept {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (const Rect* r = rects; r != rects + count; ++r) {
    left = std::min(left, r->left), top = std::min(top, r->top);
    right = std::max(right, r->left + r->width), bottom = std::max(bottom, r->top + r->height);
  }
  return {left, top, right - left, bottom - top};
}

// As many puts as that cost as much as a whole frame's: one around them all.
[[gnu::noinline]] void MergeDirty(WebForm& form) noexcept {
  form.dirty[0] = Around(form.dirty.data(), form.dirtyCount);
  form.dirtyCount = 1;
}

// Marks a changed rectangle: it is put when the event returns. Never calls
// out but when the room is full, so it inlines into a loop over a batch.
void MarkDirty(WebForm& form, int left, int top, int right, int bottom) noexcept {
  if (form.dirtyCount == WebForm::kDirtyRects) [[unlikely]]
    MergeDirty(form);
  form.dirty[form.dirtyCount++] = {left, top, right - left, bottom - top};
}

// The rectangles put one by one, or the one around them where that is cheaper.
void Coalesce(WebForm& form) noexcept {
  if (form.dirtyCount < 2) return;
  long long apart = 0;
  for (std::size_t i = 0; i < form.dirtyCount; ++i) apart += PutCost(form.dirty[i]);
  const Rect around = Around(form.dirty.data(), form.dirtyCount);
  if (PutCost(around) < apart) {
    form.dirty[0] = around;
    form.dirtyCount = 1;
  }
}

}  // namespace

// Whether a control that shows covers the pixel: the window draws none there.
static bool UnderControl(WebPlatform& platform, const WebForm& form, int x, int y) {
  for (Handle control : form.controls) {
    const WebNode* node = platform.Node(control);
    if (node && node->visible && Inside(node->bounds, x, y)) return true;
  }
  return false;
}

PixelBatch* WebPlatform::DoPixelBatchOf(Handle window) noexcept {
  WebForm* form = Form(window);
  return form ? &form->batch : nullptr;
}

void WebPlatform::ApplyBatch(WebForm& form) noexcept {
  PixelBatch& batch = form.batch;
  if (batch.Empty()) return;
  const std::uint32_t pixel = PagePixel(batch.Color());
  const int width = batch.Width();
  std::uint32_t* pixels = form.pixels.data();
  const bool clipped = form.controlsShowing > 0;
  if (batch.Listed()) {
    for (const PixelBatch::Point* p = batch.ListBegin(); p != batch.ListEnd(); ++p) {
      if (clipped && UnderControl(*this, form, p->x, p->y)) continue;
      pixels[static_cast<std::size_t>(p->y) * width + p->x] = pixel;
      MarkDirty(form, p->x, p->y, p->x + 1, p->y + 1);
    }
  } else {
    // Words whose 16 pixels all lie in the row are set in one go (a tick of a
    // million dots sets half the frame's words); the rest pixel by pixel.
    const std::size_t whole = clipped ? 0 : static_cast<std::size_t>(width) / 16;
    for (long y = batch.Top(); y < batch.Bottom(); ++y) {
      const std::uint16_t* words = batch.Row(y);
      std::uint32_t* row = pixels + static_cast<std::size_t>(y) * width;
      for (std::size_t i = 0; i < whole; ++i)
        if (words[i]) SetWord(row + i * 16, words[i], pixel);
      for (std::size_t i = whole; i < batch.Stride(); ++i) {
        // Bit b of a word is the pixel (b ^ 7) of its 16 (the order of 1-bit bitmaps).
        for (unsigned bits = words[i]; bits; bits &= bits - 1) {
          const int x = static_cast<int>(i * 16 + (static_cast<unsigned>(__builtin_ctz(bits)) ^ 7u));
          if (clipped && UnderControl(*this, form, x, static_cast<int>(y))) continue;
          row[x] = pixel;
        }
      }
    }
    MarkDirty(form, 0, static_cast<int>(batch.Top()), width, static_cast<int>(batch.Bottom()));
  }
  batch.Clear();
}

Rgb WebPlatform::DoGetPixel(Handle window, int x, int y) {
  WebForm* form = Form(window);
  if (!form || static_cast<unsigned>(x) >= static_cast<unsigned>(form->client.width) ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(form->client.height))
    return 0;
  return form->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(form->client.width) +
                      static_cast<std::size_t>(x)] &
         0xFFFFFFu;
}

void WebPlatform::Repaint(WebForm& form) {
  const std::size_t count =
      static_cast<std::size_t>(form.client.width) * static_cast<std::size_t>(form.client.height);
  // A new buffer of the new size, and the old one's memory given back.
  std::vector<std::uint32_t>(count, PagePixel(form.color)).swap(form.pixels);
  // What the batch held is painted over: it starts again at the new size.
  form.batch.Resize(form.client.width, form.client.height);
  form.dirtyCount = 0;
  MarkDirty(form, 0, 0, form.client.width, form.client.height);
}

void WebPlatform::ClearControlArea(WebForm& form, const WebNode& control) {
  const Rect& r = control.bounds;
  const int left = std::clamp(r.left, 0, form.client.width);
  const int right = std::clamp(r.left + r.width, 0, form.client.width);
  const int top = std::clamp(r.top, 0, form.client.height);
  const int bottom = std::clamp(r.top + r.height, 0, form.client.height);
  if (left >= right || top >= bottom) return;
  ApplyBatch(form);
  for (int y = top; y < bottom; ++y) {
    std::uint32_t* row = form.pixels.data() + static_cast<std::size_t>(y) * form.client.width;
    std::fill(row + left, row + right, PagePixel(form.color));
  }
  MarkDirty(form, left, top, right, bottom);
}

void WebPlatform::PutPixels(WebForm& form) noexcept {
  ApplyBatch(form);
  if (form.dirtyCount == 0) return;
  Coalesce(form);
  velmora_page_put_pixels(static_cast<int>(form.id), form.pixels.data(), form.client.width,
                          form.client.height, form.dirty.data(), static_cast<int>(form.dirtyCount));
  form.dirtyCount = 0;
}

void WebPlatform::DoDrawHeldPixels(Handle window) noexcept {
  // A form whose window is gone has nothing held: its batch went with it.
  if (WebForm* form = Form(window)) PutPixels(*form);
}

void WebPlatform::DoDrawAllHeldPixels() noexcept {
  for (const auto& node : nodes_)
    if (node->alive && node->kind == WebNode::Kind::Form) PutPixels(static_cast<WebForm&>(*node));
}

}  // namespace ui
