// Property: a field-like member whose reads and writes go through the owner's
// getter and setter, so that `Timer1->Enabled = true` can re-arm a timer.
#pragma once

#include <type_traits>
#include <utility>

template <typename Owner, typename T, T (Owner::*Get)() const, void (Owner::*Set)(T)>
class Property {
 public:
  explicit Property(Owner* owner) : owner_(owner) {}
  Property(const Property&) = delete;

  operator T() const { return (owner_->*Get)(); }
  T operator()() const { return (owner_->*Get)(); }

  Property& operator=(T value) {
    (owner_->*Set)(std::move(value));
    return *this;
  }
  // Assigning one property to another copies the value, never the binding.
  Property& operator=(const Property& other) { return *this = static_cast<T>(other); }

 private:
  Owner* owner_;
};

// A read-only property; one that holds a pointer also reads through ->.
template <typename Owner, typename T, T (Owner::*Get)() const>
class ReadOnlyProperty {
 public:
  explicit ReadOnlyProperty(Owner* owner) : owner_(owner) {}
  ReadOnlyProperty(const ReadOnlyProperty&) = delete;
  ReadOnlyProperty& operator=(const ReadOnlyProperty&) = delete;

  operator T() const { return (owner_->*Get)(); }
  T operator()() const { return (owner_->*Get)(); }
  T operator->() const
    requires std::is_pointer_v<T>
  {
    return (owner_->*Get)();
  }

 private:
  Owner* owner_;
};
