// The visual controls of a form: entries, push buttons and the bitmap button.
// Each is a window of the system, created when the loader builds its form.
// A control that hides or is disabled while it has the focus gives the
// focus back to its form: keys never reach a control that cannot be seen.
#pragma once

#include "Component.h"
#include "Layout.h"
#include "Property.h"

struct LoadContext;

class TControl : public TComponent, public ui::Listener {
  // Accessors come first: the properties below name them.
  int GetLeft() const { return bounds_.left; }
  int GetTop() const { return bounds_.top; }
  int GetWidth() const { return bounds_.width; }
  int GetHeight() const { return bounds_.height; }
  String GetHint() const { return hint_; }
  bool GetShowHint() const { return showHint_; }
  bool GetParentShowHint() const { return parentShowHint_; }
  int GetTabOrder() const { return tabOrder_; }
  bool GetVisible() const { return visible_; }
  void SetVisible(bool visible);
  bool GetEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);

 public:
  explicit TControl(TComponent* Owner) : TComponent(Owner) {}

  ReadOnlyProperty<TControl, int, &TControl::GetLeft> Left{this};
  ReadOnlyProperty<TControl, int, &TControl::GetTop> Top{this};
  ReadOnlyProperty<TControl, int, &TControl::GetWidth> Width{this};
  ReadOnlyProperty<TControl, int, &TControl::GetHeight> Height{this};
  ReadOnlyProperty<TControl, String, &TControl::GetHint> Hint{this};
  ReadOnlyProperty<TControl, bool, &TControl::GetShowHint> ShowHint{this};
  ReadOnlyProperty<TControl, bool, &TControl::GetParentShowHint> ParentShowHint{this};
  ReadOnlyProperty<TControl, int, &TControl::GetTabOrder> TabOrder{this};
  Property<TControl, bool, &TControl::GetVisible, &TControl::SetVisible> Visible{this};
  Property<TControl, bool, &TControl::GetEnabled, &TControl::SetEnabled> Enabled{this};

  void Hide() { Visible = false; }
  void Show() { Visible = true; }
  ui::Handle Handle() const { return handle_; }
  // Whether the keyboard may reach it: it shows and is enabled.
  bool CanFocus() const { return visible_ && enabled_; }

  // Takes the stored values, its place and size scaled to the screen, and
  // creates the control's window on the form.
  void Load(const ComponentLayout& layout, const LoadContext& context);

 protected:
  String GetControlText() const;
  void SetControlText(const String& text);
  virtual ui::ControlKind WindowKind() const = 0;
  virtual void LoadOwn(const ComponentLayout& layout, const LoadContext& context) {
    (void)layout, (void)context;
  }
  virtual bool WordWrapped() const { return false; }

 private:
  // Visible or Enabled: the platform is told, and a control that turns
  // hidden or disabled gives up the focus first.
  void SetState(bool& field, bool value, void (ui::Platform::*apply)(ui::Handle, bool));

  ui::Rect bounds_;
  String hint_;
  String text_;  // until the window exists
  bool showHint_ = false, parentShowHint_ = true;
  int tabOrder_ = -1;
  bool visible_ = true, enabled_ = true;
  ui::Handle handle_ = 0, parent_ = 0;
};

class TEdit : public TControl {
  String GetText() const { return GetControlText(); }
  void SetText(String text) { SetControlText(text); }

 public:
  using TControl::TControl;
  Property<TEdit, String, &TEdit::GetText, &TEdit::SetText> Text{this};

 protected:
  ui::ControlKind WindowKind() const override { return ui::ControlKind::Edit; }
};

class TButton : public TControl {
  String GetCaption() const { return GetControlText(); }
  void SetCaption(String text) { SetControlText(text); }

 public:
  using TControl::TControl;
  Property<TButton, String, &TButton::GetCaption, &TButton::SetCaption> Caption{this};
  TNotifyEvent OnClick;

  // What a press of the button does: runs OnClick.
  virtual void Click();

 protected:
  ui::ControlKind WindowKind() const override { return ui::ControlKind::Button; }
  void LoadOwn(const ComponentLayout& layout, const LoadContext& context) override;
  // The system's word that the button was pressed: it counts only while the
  // button can be pressed at all.
  void Clicked() override {
    if (CanFocus()) Click();
  }
};

// A push button with a glyph beside its caption; bkHelp shows a question mark.
class TBitBtn : public TButton {
  TBitBtnKind GetKind() const { return kind_; }
  bool GetWordWrap() const { return wordWrap_; }

 public:
  using TButton::TButton;
  ReadOnlyProperty<TBitBtn, TBitBtnKind, &TBitBtn::GetKind> Kind{this};
  ReadOnlyProperty<TBitBtn, bool, &TBitBtn::GetWordWrap> WordWrap{this};

 protected:
  void LoadOwn(const ComponentLayout& layout, const LoadContext& context) override;
  ui::ControlKind WindowKind() const override {
    return kind_ == bkHelp ? ui::ControlKind::HelpButton : ui::ControlKind::Button;
  }
  bool WordWrapped() const override { return wordWrap_; }

 private:
  TBitBtnKind kind_ = bkCustom;
  bool wordWrap_ = false;
};
