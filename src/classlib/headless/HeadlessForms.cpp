// HeadlessPlatform: forms made, shown, sized and destroyed, and the show
// state that can lag behind the request until CatchUp.
#include "HeadlessPlatform.h"

#include <memory>
#include <stdexcept>
#include <utility>

namespace ui {

// Keeps a form's client size, pixel buffer and batch in step: creation and each change of state go
// through Resize, which draws the held pixels, works out the new size and tells the listener.
// Destroying only marks a window dead, so its place in the list, and with it every other handle,
// stays as it was. While the window manager lags, DoSetShowState just stores the request and
// CatchUp applies it.
Handle HeadlessPlatform::CreateForm(const FormDesc& desc, Listener* listener) {
  if (failForms_) throw std::runtime_error("cannot create a window");
  Window& w = NewWindow(desc.caption, desc.bounds, listener);
  w.isForm = true;
  w.icon = desc.icon;
  w.color = desc.color;
  w.font = desc.font;
  const Handle handle = windows_.size();
  // The batch has to exist before Resize, which gives it the client size.
  if (holdPixels_) batches_[handle] = std::make_unique<PixelBatch>();
  Resize(handle);
  return handle;
}

void HeadlessPlatform::DoDestroy(Handle window) {
  Get(window).alive = false;
  // The canvas of the form keeps its batch: it stays, with no pixel to hold.
  if (auto it = batches_.find(window); it != batches_.end()) {
    it->second->Clear();
    it->second->Resize(0, 0);
  }
  // Controls go with their form. The focus is checked only after this loop, so it is dropped also
  // when it was on one of them.
  for (std::size_t i = 0; i < windows_.size(); ++i)
    if (windows_[i].alive && windows_[i].parent == window) windows_[i].alive = false;
  if (focus_ && !windows_[focus_ - 1].alive) focus_ = 0;
  if (active_ == window) active_ = 0;
}

void HeadlessPlatform::DoShowForm(Handle form, ShowState state) {
  Window& w = Get(form);
  w.visible = true;
  changes_.push_back({Change::Show, form});
  screenLog_.push_back({Shown::Show, form});
  if (state != w.state) {
    w.state = state;
    Resize(form);
  }
  if (state != ShowState::Minimized) SystemActivate(form);
}

void HeadlessPlatform::Resize(Handle handle) {
  DoDrawHeldPixels(handle);  // a batch holds pixels of one client size
  Window& form = Get(handle);
  switch (form.state) {
    case ShowState::Minimized: form.client = {0, 0}; break;
    // Only the caption comes off the work area, no border: 738 - 19 leaves 1024 x 719.
    case ShowState::Maximized: form.client = {kWorkArea.width, kWorkArea.height - kFrameCaption}; break;
    case ShowState::Normal: form.client = ClientSizeOf(form.bounds); break;
  }
  if (auto it = batches_.find(handle); it != batches_.end())
    it->second->Resize(form.client.width, form.client.height);
  form.pixels.assign(static_cast<std::size_t>(form.client.width) * form.client.height,
                     ColorValue(form.color));
  if (form.listener) {
    Listener* listener = form.listener;
    const Size client = form.client;
    Dispatch([listener, client] { listener->Resized(client); });
  }
}

void HeadlessPlatform::DoSetShowState(Handle form, ShowState state) {
  Window& w = Get(form);
  if (showStateLag_) {
    // A later request replaces an earlier one, so only the last is answered.
    lagging_[form] = state;
    return;
  }
  lagging_.erase(form);
  if (w.state == state) return;
  w.state = state;
  changes_.push_back({Change::State, form, nullptr, static_cast<std::uint32_t>(state)});
  screenLog_.push_back({Shown::State, form});
  Resize(form);  // a new size repaints the whole client area
}

void HeadlessPlatform::CatchUp() {
  const bool lag = showStateLag_;
  showStateLag_ = false;
  // Moved out first because DoSetShowState erases from lagging_, which would invalidate the loop's
  // iterator; with the lag off it applies each state instead of storing it again.
  auto pending = std::move(lagging_);
  lagging_.clear();
  for (const auto& [form, state] : pending)
    if (windows_[form - 1].alive) DoSetShowState(form, state);
  showStateLag_ = lag;
}

}  // namespace ui
