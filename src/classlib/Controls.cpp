// Controls: their stored values, their windows and the button press.
#include "Controls.h"

#include "Application.h"
#include "Form.h"
#include "Layout.h"

ui::Platform& TControl::Platform() const { return Application->Platform(); }

void TControl::LoadFrom(const ComponentLayout& layout, TForm& form) {
  left_ = layout.Left;
  top_ = layout.Top;
  width_ = layout.Width;
  height_ = layout.Height;
  text_ = layout.Caption;
  hint_ = layout.Hint;
  showHint_ = layout.ShowHint;
  parentShowHint_ = layout.ParentShowHint;
  tabOrder_ = layout.TabOrder;

  ui::ControlDesc desc;
  desc.kind = WindowKind();
  desc.left = left_;
  desc.top = top_;
  desc.width = width_;
  desc.height = height_;
  desc.text = text_;
  desc.hint = hint_;
  // A control that takes its parent's setting shows no hint: forms show none.
  desc.showHint = !parentShowHint_ && showHint_;
  desc.wordWrap = WordWrapped();
  handle_ = Platform().CreateControl(form.Handle(), desc, this);
}

String TControl::GetControlText() const { return handle_ ? Platform().GetText(handle_) : text_; }

void TControl::SetControlText(const String& text) {
  text_ = text;
  if (handle_) Platform().SetText(handle_, text);
}

bool TControl::GetVisible() const { return visible_; }

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (handle_) Platform().SetVisible(handle_, visible);
}

void TButton::Click() {
  if (OnClick) OnClick(this);
}

void TBitBtn::LoadFrom(const ComponentLayout& layout, TForm& form) {
  kind_ = layout.Kind;
  wordWrap_ = layout.WordWrap;
  TButton::LoadFrom(layout, form);
}
