// HeadlessPlatform: controls made on a form, their texts, visibility and
// enabled state, and the form's tab order.
#include "HeadlessPlatform.h"

#include <stdexcept>

namespace ui {

// Records controls in the same window list that holds the forms, and later changes to them. A
// change of visibility goes to both the change list and the screen log, a change of text or
// enabled state to the screen log alone; making a control and setting the tab order log nothing.
Handle HeadlessPlatform::DoCreateControl(Handle form, const ControlDesc& desc, Listener* listener) {
  if (!Get(form).isForm) throw std::logic_error("headless: a control needs a form");
  Window& w = NewWindow(desc.text, desc.bounds, listener);
  w.parent = form;
  w.kind = desc.kind;
  w.hint = desc.hint;
  w.wordWrap = desc.wordWrap;
  w.visible = true;
  // The new window is the last element and a handle is its index + 1, so the size is its handle:
  // the third window made gets 3.
  return windows_.size();
}

void HeadlessPlatform::SetTabOrder(Handle form, const Handle* controls, std::size_t count) {
  Get(form).tabOrder.assign(controls, controls + count);
}

void HeadlessPlatform::DoSetVisible(Handle window, bool visible) {
  Get(window).visible = visible;
  changes_.push_back({visible ? Change::Show : Change::Hide, window});
  screenLog_.push_back({visible ? Shown::Show : Shown::Hide, window});
}

void HeadlessPlatform::DoSetText(Handle window, const std::string& text) {
  Get(window).text = text;
  screenLog_.push_back({Shown::Text, window});
}

void HeadlessPlatform::DoSetEnabled(Handle window, bool enabled) {
  Get(window).enabled = enabled;
  screenLog_.push_back({enabled ? Shown::Enable : Shown::Disable, window});
}

}  // namespace ui
