// Controls: their stored values, their windows, the focus they give up, and
// the button press.
#include "Controls.h"

#include "LoadContext.h"

void TControl::Load(const ComponentLayout& layout, const LoadContext& context) {
  left_ = layout.Left;
  top_ = layout.Top;
  width_ = layout.Width;
  height_ = layout.Height;
  text_ = layout.Caption;
  hint_ = layout.Hint;
  showHint_ = layout.ShowHint;
  parentShowHint_ = layout.ParentShowHint;
  tabOrder_ = layout.TabOrder;
  LoadOwn(layout, context);

  ui::ControlSpec spec;
  spec.kind = WindowKind();
  spec.left = left_;
  spec.top = top_;
  spec.width = width_;
  spec.height = height_;
  spec.text = text_;
  // A control that takes its parent's setting shows no hint: forms show none.
  if (!parentShowHint_ && showHint_) spec.hint = hint_;
  spec.wordWrap = WordWrapped();
  parent_ = context.parent;
  handle_ = Platform().CreateControl(parent_, spec, this);
}

String TControl::GetControlText() const { return handle_ ? Platform().GetText(handle_) : text_; }

void TControl::SetControlText(const String& text) {
  text_ = text;
  if (handle_) Platform().SetText(handle_, text);
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (!handle_) return;
  if (!visible) LoseFocus();
  Platform().SetVisible(handle_, visible);
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!handle_) return;
  if (!enabled) LoseFocus();
  Platform().SetEnabled(handle_, enabled);
}

void TControl::LoseFocus() {
  // The form takes the focus itself, so that no key goes anywhere.
  if (Platform().GetFocus() == handle_) Platform().SetFocus(parent_);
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
