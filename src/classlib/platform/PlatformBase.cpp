// PlatformBase: the seam's shared rules, each in the one call that keeps it.
#include "PlatformBase.h"

#include <algorithm>
#include <memory>

namespace ui {

void PlatformBase::FlushPixels() noexcept { DoDrawAllHeldPixels(); }

Handle PlatformBase::CreateControl(Handle form, const ControlDesc& desc, Listener* listener) {
  FlushPixels();
  return DoCreateControl(form, desc, listener);
}

void PlatformBase::Destroy(Handle window) {
  FlushPixels();
  disabled_.erase(window);
  asked_.erase(window);
  DoDestroy(window);
}

void PlatformBase::Asked(Handle form, ShowState state) {
  asked_[form] = {state, MillisecondsSinceBoot()};
}

void PlatformBase::ShowForm(Handle form, ShowState state) {
  FlushPixels();
  Asked(form, state);
  DoShowForm(form, state);
}

void PlatformBase::SetText(Handle window, const std::string& text) {
  FlushPixels();
  DoSetText(window, text);
}

void PlatformBase::SetVisible(Handle window, bool visible) {
  FlushPixels();
  DoSetVisible(window, visible);
}

void PlatformBase::SetEnabled(Handle window, bool enabled) {
  FlushPixels();
  if (enabled)
    disabled_.erase(window);
  else
    disabled_.insert(window);
  DoSetEnabled(window, enabled);
}

void PlatformBase::SetShowState(Handle form, ShowState state) {
  FlushPixels();
  Asked(form, state);
  DoSetShowState(form, state);
}

ShowState PlatformBase::GetShowState(Handle form) {
  const ShowState now = DoGetShowState(form);
  // A window manager answers a moment after it is asked; until then the
  // form is in the state it was asked for, as on a system that answers at once.
  auto it = asked_.find(form);
  // The system's own clock: a difference of its 32-bit counts survives its wrap.
  if (it != asked_.end() && now != it->second.state &&
      static_cast<std::uint32_t>(MillisecondsSinceBoot() - it->second.at) < kShowStateGrace.count())
    return it->second.state;
  return now;
}

void PlatformBase::SetFocus(Handle window) {
  FlushPixels();
  DoSetFocus(window);
}

void PlatformBase::Activate(Handle form) {
  FlushPixels();
  if (IsDisabled(form)) return;  // a disabled form is never activated
  DoActivate(form);
}

bool PlatformBase::AcceptActivation(Handle form) {
  if (!IsDisabled(form)) return true;
  DoRefuseActivation(form);
  return false;
}

void PlatformBase::SetPixel(Handle form, int x, int y, Rgb color) noexcept {
  PixelBatch* batch = DoPixelBatchOf(form);
  if (!batch) return DoSetPixel(form, x, y, color);
  color &= 0xFFFFFF;
  if (!batch->Empty() && batch->Color() != color) DoDrawHeldPixels(form);  // the ones before it, in their colour
  batch->Add(x, y, color);
}

Rgb PlatformBase::GetPixel(Handle form, int x, int y) {
  FlushPixels();  // a pixel set is a pixel read back
  return DoGetPixel(form, x, y);
}

bool PlatformBase::StartTimer(Listener* listener, std::uint32_t milliseconds) {
  StopTimer(listener);  // one timer a listener: a new start replaces the old
  if (milliseconds == 0) return true;  // a period of 0 never ticks
  return DoStartTimer(listener, std::max(milliseconds, kTimerFloorMs));
}

namespace {

// The systems' box texts end at a NUL: one shows as the replacement character.
std::string WithoutNul(const std::string& text) {
  if (text.find('\0') == std::string::npos) return text;
  std::string shown;
  shown.reserve(text.size() + 16);
  for (char c : text) {
    if (c == '\0')
      shown += "\xEF\xBF\xBD";
    else
      shown += c;
  }
  return shown;
}

}  // namespace

void PlatformBase::OpenBox(Handle owner, const std::string& text, const std::string& caption,
                           BoxStyle style, BoxClosed closed) {
  FlushPixels();  // what was drawn shows before the box
  const Handle wasActive = ActiveForm();
  auto ran = std::make_shared<bool>(false);
  DoOpenBox(owner, WithoutNul(text), WithoutNul(caption), style,
            [this, wasActive, ran, closed = std::move(closed)](BoxResult result) {
              if (*ran) return;  // once, however the backend reports it
              *ran = true;
              Dispatch([&] {
                // The form that was active is active again before the program hears
                // of the close; one the program disabled waits for the program.
                if (wasActive && ActiveForm() != wasActive) Activate(wasActive);
                closed(result);
              });
            });
}

}  // namespace ui
