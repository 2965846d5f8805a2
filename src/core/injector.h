// The service registry: turns an interface type into an implementation instance, following the
// explicit configuration, then the interface's declared default implementation, and creating the
// instance through the implementation's declared shared-instance accessor or a fresh construction.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "core/type_info.h"

namespace varnok::game {

// A failed resolution; argument errors are std::invalid_argument instead.
class InjectorError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Process-wide and never torn down. Lookups are locked because the category logger resolves its
// implementation from worker threads; accessors and constructors run outside the lock, so they may
// resolve further services themselves.
class Injector {
 public:
  // Records or replaces the implementation of an interface; both must be given.
  static void SetConfiguration(const TypeInfo* interfaceType, const TypeInfo* implementationType);
  template <DescribedType Interface, DescribedType Implementation>
  static void SetConfiguration() {
    SetConfiguration(&TypeOf<Interface>(), &TypeOf<Implementation>());
  }

  // Clears the configuration; what was read from the types' declarations stays cached.
  static void ResetConfiguration();

  static const TypeInfo& GetImplementationType(const TypeInfo& type);

  // The instance for T (an interface); empty only when a shared-instance accessor returned nothing.
  template <DescribedType T>
  static std::shared_ptr<T> Get() {
    const TypeInfo& target = TypeOf<T>();
    return std::static_pointer_cast<T>(asType(getInstance(GetImplementationType(target)), target));
  }

 private:
  static TypedInstance getInstance(const TypeInfo& implementationType);
  static std::shared_ptr<void> asType(const TypedInstance& instance, const TypeInfo& target);
};

}  // namespace varnok::game
