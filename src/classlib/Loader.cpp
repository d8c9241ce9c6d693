// The loader: one table from a stored class to the component it makes.
#include "Loader.h"

#include <algorithm>
#include <cstring>

#include "Controls.h"
#include "Timer.h"

namespace {

template <typename T>
TComponent* Make(TComponent& owner, const ComponentLayout& item, const LoadContext& context) {
  T* component = new T(&owner);
  component->Load(item, context);
  return component;
}

// A new TComponentClass needs a row here, or LoadComponents throws when a layout uses it.
const struct {
  TComponentClass Class;
  TComponent* (*Make)(TComponent&, const ComponentLayout&, const LoadContext&);
} kClasses[] = {
    {TComponentClass::TButton, Make<TButton>},
    {TComponentClass::TEdit, Make<TEdit>},
    {TComponentClass::TBitBtn, Make<TBitBtn>},
    {TComponentClass::TTimer, Make<TTimer>},
    {TComponentClass::TXPManifest, Make<TXPManifest>},
};

// Linear, case-sensitive search in which the first of two equal names wins; kind only words the
// error, as in "Method Button1Click not found".
template <typename Entry>
const Entry& Find(const std::vector<Entry>& entries, const char* kind, const char* name) {
  for (const Entry& e : entries)
    if (std::strcmp(e.Name, name) == 0) return e;
  throw Exception(std::string(kind) + " " + name + " not found");
}

}  // namespace

std::vector<TControl*> LoadComponents(TComponent& form, ui::Handle window, int pixelsPerInch,
                                      std::span<const ComponentLayout> components,
                                      const PublishedInterface& published) {
  // The lambda holds published and form by reference, so context must not be used after this call.
  // The handlers Bind returns keep their own pointer to the form and do not depend on it.
  const LoadContext context{window, pixelsPerInch, [&](const char* name) {
                              return Find(published.Methods, "Method", name).Bind(form);
                            }};
  std::vector<TControl*> controls;
  for (const ComponentLayout& item : components) {
    auto entry = std::find_if(std::begin(kClasses), std::end(kClasses),
                              [&](const auto& e) { return e.Class == item.Class; });
    if (entry == std::end(kClasses)) throw Exception(std::string("Class of ") + item.Name + " unknown");
    TComponent* component = entry->Make(form, item, context);
    component->Name = item.Name;
    // Each stored component needs a published field of its name, even if no handler uses it;
    // Assign also throws if the field's type does not match.
    Find(published.Fields, "Field", item.Name).Assign(form, *component);
    // Components that are not controls, and controls with a negative tab order, are created but
    // left out of the result.
    if (auto* control = dynamic_cast<TControl*>(component); control && control->TabOrder() >= 0)
      controls.push_back(control);
  }
  // Stable, so controls with equal tab orders keep their stored order: orders 1, 0, 1 come out as
  // second, first, third.
  std::stable_sort(controls.begin(), controls.end(),
                   [](TControl* a, TControl* b) { return a->TabOrder() < b->TabOrder(); });
  return controls;
}
