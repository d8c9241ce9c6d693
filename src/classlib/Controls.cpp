// Controls: their stored values, their windows, the focus they give up, and
// the button press.
#include "Controls.h"

#include "LoadContext.h"
#include "Scaling.h"

void TControl::Load(const ComponentLayout& layout, const LoadContext& context) {
  bounds_ = ScaleToScreen(BoundsOf(layout), context.pixelsPerInch);
  text_ = layout.Caption;
  hint_ = layout.Hint;
  showHint_ = layout.ShowHint;
  parentShowHint_ = layout.ParentShowHint;
  tabOrder_ = layout.TabOrder;
  LoadOwn(layout, context);

  ui::ControlDesc desc;
  desc.kind = WindowKind();
  desc.bounds = bounds_;
  desc.text = text_;
  // A control that takes its parent's setting shows no hint: forms show none.
  if (!parentShowHint_ && showHint_) desc.hint = hint_;
  desc.wordWrap = WordWrapped();
  parent_ = context.parent;
  handle_ = Platform().CreateControl(parent_, desc, this);
}

String TControl::GetControlText() const { return handle_ ? Platform().GetText(handle_) : text_; }

void TControl::SetControlText(const String& text) {
  text_ = text;
  if (handle_) Platform().SetText(handle_, text);
}

void TControl::SetVisible(bool visible) { SetState(visible_, visible, &ui::Platform::SetVisible); }
void TControl::SetEnabled(bool enabled) { SetState(enabled_, enabled, &ui::Platform::SetEnabled); }

void TControl::SetState(bool& field, bool value, void (ui::Platform::*apply)(ui::Handle, bool)) {
  if (value == field) return;
  field = value;
  if (!handle_) return;
  // The form takes the focus itself, so that no key goes anywhere.
  if (!value && Platform().GetFocus() == handle_) Platform().SetFocus(parent_);
  (Platform().*apply)(handle_, value);
}

void TButton::LoadOwn(const ComponentLayout& layout, const LoadContext& context) {
  if (layout.OnClick) OnClick = context.Handler(layout.OnClick);
}

void TButton::Click() {
  if (OnClick) OnClick(this);
}

void TBitBtn::LoadOwn(const ComponentLayout& layout, const LoadContext& context) {
  kind_ = layout.Kind;
  wordWrap_ = layout.WordWrap;
  TButton::LoadOwn(layout, context);
}
