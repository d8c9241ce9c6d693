// A form's stored layout: plain data from which the form builds itself and
// its components, binding fields and event handlers by name.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "Controls.h"
#include "Graphics.h"

enum class TComponentClass { TButton, TEdit, TBitBtn, TTimer, TXPManifest };

struct ComponentLayout {
  const char* Name = "";
  TComponentClass Class = TComponentClass::TButton;
  // Controls
  int Left = 0, Top = 0, Width = 0, Height = 0;
  const char* Caption = "";
  const char* Hint = "";
  bool ShowHint = false;
  bool ParentShowHint = true;
  int TabOrder = -1;
  TBitBtnKind Kind = bkCustom;
  bool WordWrap = false;
  const char* OnClick = nullptr;
  // Timers
  bool Enabled = true;
  std::uint32_t Interval = 1000;
  const char* OnTimer = nullptr;
};

struct FontLayout {
  const char* Name = "";
  int Height = 0;
  int Charset = DEFAULT_CHARSET;
  TColor Color = clWindowText;
};

struct FormLayout {
  const char* Name = "";
  int Left = 0, Top = 0, Width = 0, Height = 0;
  const char* Caption = "";
  TColor Color = clBlack;
  FontLayout Font;
  const char* Icon = "";  // name of an icon resource of the executable
  std::span<const ComponentLayout> Components;
};

// What a form class makes known to its loader: where each designer field
// lives and which method each handler name stands for.
class TForm;
struct PublishedField {
  const char* Name;
  std::function<void(TForm& form, TComponent& component)> Assign;
};
struct PublishedMethod {
  const char* Name;
  std::function<TNotifyEvent(TForm& form)> Bind;
};
struct PublishedInterface {
  std::vector<PublishedField> Fields;
  std::vector<PublishedMethod> Methods;
};

// Field(&TForm1::Button1) and Method(&TForm1::Button1Click), for a form
// class's published interface.
template <typename Form, typename C>
PublishedField Field(const char* name, C* Form::*member) {
  return {name, [name, member](TForm& form, TComponent& component) {
            C* typed = dynamic_cast<C*>(&component);
            if (!typed) throw Exception(std::string("Field ") + name + " has the wrong class");
            static_cast<Form&>(form).*member = typed;
          }};
}

template <typename Form>
PublishedMethod Method(const char* name, void (Form::*method)(TObject*)) {
  return {name, [method](TForm& form) -> TNotifyEvent {
            Form* self = &static_cast<Form&>(form);
            return [self, method](TObject* Sender) { (self->*method)(Sender); };
          }};
}
