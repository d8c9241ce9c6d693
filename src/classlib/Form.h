// TForm: a top-level window built from its stored layout, with a canvas for
// drawing straight on its client area.
#pragma once

#include <memory>

#include "Component.h"
#include "Graphics.h"
#include "Layout.h"
#include "Property.h"
#include "platform/Platform.h"

enum TWindowState { wsNormal, wsMinimized, wsMaximized };

class TForm : public TComponent, public ui::Listener {
  String GetCaption() const;
  void SetCaption(String caption);
  TColor GetColor() const { return color_; }
  TFont GetFont() const { return font_; }
  int GetLeft() const { return left_; }
  int GetTop() const { return top_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetClientWidth() const { return client_.width; }
  int GetClientHeight() const { return client_.height; }
  TWindowState GetWindowState() const;
  void SetWindowState(TWindowState state);
  TCanvas* GetCanvas() const { return canvas_.get(); }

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
  ReadOnlyProperty<TForm, TCanvas*, &TForm::GetCanvas> Canvas{this};

  ui::Handle Handle() const { return handle_; }
  void Show();

 protected:
  // Creates the window and every component of the layout, then binds the
  // designer's fields and the handlers by name. A name that the form class
  // does not publish is an error of the program and raises Exception.
  void LoadLayout(const FormLayout& layout, const PublishedInterface& published);

  void Closed() override;
  // The client size changes only while the system handles a message: the
  // form keeps it, so that reading it per dot costs no call to the system.
  void Resized(ui::Size client) override { client_ = client; }

 private:
  TColor color_ = clBlack;
  TFont font_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  ui::Handle handle_ = 0;
  ui::Size client_;
  std::unique_ptr<TCanvas> canvas_;
};
