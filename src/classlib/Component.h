// TObject and TComponent: the base of everything on a form. A component owns
// the components created with it as owner and destroys them with itself, and
// runs on the platform its owner runs on.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Exceptions.h"

namespace ui {
class Platform;
}

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* Owner);
  ~TComponent() override;

  String Name;
  TComponent* Owner() const { return owner_; }
  const std::vector<TComponent*>& Components() const { return components_; }
  // The system this component's windows and timers live on.
  ui::Platform& Platform() const;

 protected:
  // For the root of a tree of components: the platform everything it owns runs on.
  void RunOn(ui::Platform& platform) { platform_ = &platform; }
  // Destroys the owned components now, last created first.
  void DestroyComponents();

 private:
  TComponent* owner_;
  ui::Platform* platform_;
  std::vector<TComponent*> components_;  // owned, in creation order
};
