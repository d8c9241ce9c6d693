// What a form class makes known to the loader: where each designer field
// lives and which method each handler name stands for.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Component.h"

struct PublishedField {
  const char* Name;
  std::function<void(TComponent& form, TComponent& component)> Assign;
};
struct PublishedMethod {
  const char* Name;
  std::function<TNotifyEvent(TComponent& form)> Bind;
};
struct PublishedInterface {
  std::vector<PublishedField> Fields;
  std::vector<PublishedMethod> Methods;
};

// Field("Button1", &TForm1::Button1) and Method("Button1Click",
// &TForm1::Button1Click), for a form class's published interface.
template <typename Form, typename C>
PublishedField Field(const char* name, C* Form::*member) {
  return {name, [name, member](TComponent& form, TComponent& component) {
            C* typed = dynamic_cast<C*>(&component);
            if (!typed) throw Exception(std::string("Field ") + name + " has the wrong class");
            static_cast<Form&>(form).*member = typed;
          }};
}

template <typename Form>
PublishedMethod Method(const char* name, void (Form::*method)(TObject*)) {
  return {name, [method](TComponent& form) -> TNotifyEvent {
            Form* self = &static_cast<Form&>(form);
            return [self, method](TObject* Sender) { (self->*method)(Sender); };
          }};
}
