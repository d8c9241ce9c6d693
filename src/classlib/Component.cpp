// Ownership of components: the owner destroys what it owns, last created first.
#include "Component.h"

#include <stdexcept>

// Keeps the ownership tree consistent whether a component is deleted directly or by its owner. The
// platform pointer is copied at construction, so a root must call RunOn before it owns anything.
TComponent::TComponent(TComponent* Owner)
    : owner_(Owner), platform_(Owner ? Owner->platform_ : nullptr) {
  if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_) {
    auto& siblings = owner_->components_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
      if (*it == this) {
        siblings.erase(it);
        break;
      }
    }
  }
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* last = components_.back();
    // Unlinked before the delete, so the destructor finds no owner and leaves this list alone.
    components_.pop_back();
    last->owner_ = nullptr;
    delete last;
  }
}

ui::Platform& TComponent::Platform() const {
  if (!platform_) throw std::logic_error("a component with no owner runs on no platform");
  return *platform_;
}
