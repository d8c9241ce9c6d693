// TForm: a top-level window built from its stored layout, scaled to the
// screen's density, with a canvas for drawing straight on its client area.
// The form decides where the keyboard focus goes: to the first control in tab
// order when it is first activated, back to the control that had it when it
// is activated again, and never to a control that is hidden or disabled.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Component.h"
#include "Controls.h"
#include "Graphics.h"
#include "Layout.h"
#include "Property.h"
#include "Published.h"

enum TWindowState { wsNormal, wsMinimized, wsMaximized };

class TForm : public TComponent, public ui::Listener {
  String GetCaption() const;
  void SetCaption(String caption);
  TColor GetColor() const { return color_; }
  TFont GetFont() const { return font_; }
  int GetLeft() const { return bounds_.left; }
  int GetTop() const { return bounds_.top; }
  int GetWidth() const { return bounds_.width; }
  int GetHeight() const { return bounds_.height; }
  int GetClientWidth() const { return client_.width; }
  int GetClientHeight() const { return client_.height; }
  TWindowState GetWindowState() const;
  void SetWindowState(TWindowState state);
  int GetPixelsPerInch() const { return pixelsPerInch_; }
  TCanvas* GetCanvas() const { return canvas_.get(); }
  bool GetVisible() const { return visible_; }
  bool GetEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);

 public:
  explicit TForm(TComponent* Owner) : TComponent(Owner) {}
  ~TForm() override;

  Property<TForm, String, &TForm::GetCaption, &TForm::SetCaption> Caption{this};
  ReadOnlyProperty<TForm, TColor, &TForm::GetColor> Color{this};
  ReadOnlyProperty<TForm, TFont, &TForm::GetFont> Font{this};
  ReadOnlyProperty<TForm, int, &TForm::GetLeft> Left{this};
  ReadOnlyProperty<TForm, int, &TForm::GetTop> Top{this};
  ReadOnlyProperty<TForm, int, &TForm::GetWidth> Width{this};
  ReadOnlyProperty<TForm, int, &TForm::GetHeight> Height{this};
  ReadOnlyProperty<TForm, int, &TForm::GetClientWidth> ClientWidth{this};
  ReadOnlyProperty<TForm, int, &TForm::GetClientHeight> ClientHeight{this};
  Property<TForm, TWindowState, &TForm::GetWindowState, &TForm::SetWindowState> WindowState{this};
  // The screen's density the form was scaled to when it was made.
  ReadOnlyProperty<TForm, int, &TForm::GetPixelsPerInch> PixelsPerInch{this};
  ReadOnlyProperty<TForm, TCanvas*, &TForm::GetCanvas> Canvas{this};
  ReadOnlyProperty<TForm, bool, &TForm::GetVisible> Visible{this};
  Property<TForm, bool, &TForm::GetEnabled, &TForm::SetEnabled> Enabled{this};

  ui::Handle Handle() const { return handle_; }
  // The first show, in the state the program was launched to start in.
  void Show();
  // Runs once the user has closed the window; the application ends itself
  // through it when its main form closes.
  std::function<void(TForm&)> OnWindowClosed;

 protected:
  // Creates the window and every component of the layout, their places,
  // sizes and the font height scaled to the screen's density, then binds the
  // designer's fields and the handlers by name. A name that the form class
  // does not publish is an error of the program and raises Exception.
  void LoadLayout(const FormLayout& layout, const PublishedInterface& published);

  void Closed() override;
  // The client size changes only while the system handles a message: the
  // form keeps it, so that reading it per dot costs no call to the system.
  void Resized(ui::Size client) override { client_ = client; }
  void Activated() override;
  void Deactivated() override;

 private:
  TControl* ControlOf(ui::Handle window) const;

  TColor color_ = clBlack;
  TFont font_;
  ui::Rect bounds_;
  int pixelsPerInch_ = 96;
  ui::Handle handle_ = 0;
  ui::Size client_;
  std::unique_ptr<TCanvas> canvas_;
  std::vector<TControl*> tabOrder_;
  TControl* lastFocus_ = nullptr;  // the control that had the focus when the form was left
  bool activatedOnce_ = false;
  bool visible_ = false, enabled_ = true;
};
