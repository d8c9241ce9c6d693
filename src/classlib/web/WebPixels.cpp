// WebPlatform: a form's client area as one RGBA buffer in the program's
// memory. A pixel goes into it at once (none where a control shows, as a
// window clips its children), and what an event changed is put on the page
// in one piece when the event returns: the page shows every pixel in the
// order it was set, since it draws nothing in between.
#include <algorithm>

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

void MarkDirty(WebForm& form, int left, int top, int right, int bottom) {
  if (!form.dirty) {
    form.dirty = true;
    form.dirtyLeft = left, form.dirtyTop = top, form.dirtyRight = right, form.dirtyBottom = bottom;
    return;
  }
  form.dirtyLeft = std::min(form.dirtyLeft, left);
  form.dirtyTop = std::min(form.dirtyTop, top);
  form.dirtyRight = std::max(form.dirtyRight, right);
  form.dirtyBottom = std::max(form.dirtyBottom, bottom);
}

}  // namespace

void WebPlatform::SetPixel(Handle window, int x, int y, Rgb color) {
  WebForm* form = Form(window);
  if (!form) return;
  const int width = form->client.width;
  if (static_cast<unsigned>(x) >= static_cast<unsigned>(width) ||
      static_cast<unsigned>(y) >= static_cast<unsigned>(form->client.height))
    return;
  if (form->controlsShowing > 0) {
    for (Handle control : form->controls) {
      const WebNode* node = Node(control);
      if (node && node->visible && Inside(node->bounds, x, y)) return;
    }
  }
  form->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x)] = PagePixel(color);
  if (form->dirty) {
    if (x < form->dirtyLeft) form->dirtyLeft = x;
    if (x >= form->dirtyRight) form->dirtyRight = x + 1;
    if (y < form->dirtyTop) form->dirtyTop = y;
    if (y >= form->dirtyBottom) form->dirtyBottom = y + 1;
    return;
  }
  MarkDirty(*form, x, y, x + 1, y + 1);
}

Rgb WebPlatform::GetPixel(Handle window, int x, int y) {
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
  form.dirty = false;
  MarkDirty(form, 0, 0, form.client.width, form.client.height);
}

void WebPlatform::ClearControlArea(WebForm& form, const WebNode& control) {
  const Rect& r = control.bounds;
  const int left = std::clamp(r.left, 0, form.client.width);
  const int right = std::clamp(r.left + r.width, 0, form.client.width);
  const int top = std::clamp(r.top, 0, form.client.height);
  const int bottom = std::clamp(r.top + r.height, 0, form.client.height);
  if (left >= right || top >= bottom) return;
  for (int y = top; y < bottom; ++y) {
    std::uint32_t* row = form.pixels.data() + static_cast<std::size_t>(y) * form.client.width;
    std::fill(row + left, row + right, PagePixel(form.color));
  }
  MarkDirty(form, left, top, right, bottom);
}

void WebPlatform::PutPixels(WebForm& form) {
  if (!form.dirty) return;
  form.dirty = false;
  if (form.dirtyLeft >= form.dirtyRight || form.dirtyTop >= form.dirtyBottom) return;
  velmora_page_put_pixels(static_cast<int>(form.id), form.pixels.data(), form.client.width,
                          form.client.height, form.dirtyLeft, form.dirtyTop,
                          form.dirtyRight - form.dirtyLeft, form.dirtyBottom - form.dirtyTop);
}

void WebPlatform::PutPixels() noexcept {
  for (const auto& node : nodes_)
    if (node->alive && node->kind == WebNode::Kind::Form) PutPixels(static_cast<WebForm&>(*node));
}

}  // namespace ui
