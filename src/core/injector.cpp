/*
 * Resolves an interface in three steps: GetImplementationType picks the descriptor, getInstance
 * obtains an object, and asType converts it to the requested interface. All of them share one
 * static state, whose mutex is taken separately for the first two steps. With nothing configured,
 * ILoggerImplementation leads to ConsoleLogger, whose declared getter name "Instance" finds the
 * accessor that returns the shared object.
 */
#include "core/injector.h"

#include <mutex>
#include <optional>
#include <typeindex>
#include <unordered_map>

namespace varnok::game {
namespace {

struct InjectorState {
  std::mutex mutex;
  // Descriptors are not owned here, so each one must outlive its entry; those from TypeOf are
  // statics.
  std::unordered_map<std::type_index, const TypeInfo*> configuration;
  // Caches of the declarations; an entry also records that a type declares nothing.
  std::unordered_map<std::type_index, const TypeInfo*> implementationAttributes;
  // An engaged value is the getter name; nullopt records that the type declares none.
  std::unordered_map<std::type_index, std::optional<std::string>> singletonAttributes;
  std::unordered_map<std::type_index, TypeInfo::Accessor> singletonGetter;
};

InjectorState& state() {
  static InjectorState instance;
  return instance;
}

template <class Declaration>
const Declaration* findDeclaration(const TypeInfo& type) {
  for (const auto& declaration : type.Declarations()) {
    if (const auto* found = std::get_if<Declaration>(&declaration)) return found;
  }
  return nullptr;
}

// Call with the mutex held. Implementation() may build the other type's descriptor right here, so
// a DescribeType() must not call the Injector: the mutex is not recursive.
const TypeInfo* defaultImplementation(InjectorState& s, const TypeInfo& type) {
  auto cached = s.implementationAttributes.find(type.Id());
  if (cached == s.implementationAttributes.end()) {
    const auto* declaration = findDeclaration<DefaultImplementation>(type);
    cached = s.implementationAttributes
                 .emplace(type.Id(), declaration ? &declaration->Implementation() : nullptr)
                 .first;
  }
  return cached->second;
}

// Call with the mutex held. The returned reference stays valid when the map grows, because map
// nodes do not move.
const std::optional<std::string>& getterName(InjectorState& s, const TypeInfo& type) {
  auto cached = s.singletonAttributes.find(type.Id());
  if (cached == s.singletonAttributes.end()) {
    const auto* declaration = findDeclaration<SingletonGetter>(type);
    cached = s.singletonAttributes
                 .emplace(type.Id(), declaration ? std::optional(declaration->GetterName())
                                                 : std::nullopt)
                 .first;
  }
  return cached->second;
}

}  // namespace

void Injector::SetConfiguration(const TypeInfo* interfaceType,
                                const TypeInfo* implementationType) {
  if (interfaceType == nullptr) throw std::invalid_argument("Interface cannot be null.");
  if (implementationType == nullptr) throw std::invalid_argument("Implementation cannot be null.");
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // Whether the implementation fits the interface is not checked here; a mismatch shows up as an
  // InjectorError from asType.
  s.configuration[interfaceType->Id()] = implementationType;
}

void Injector::ResetConfiguration() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.configuration.clear();
}

const TypeInfo& Injector::GetImplementationType(const TypeInfo& type) {
  if (!type.IsInterface()) throw InjectorError(type.FullName() + " is not an Interface.");
  auto& s = state();
  std::lock_guard lock(s.mutex);
  const auto configured = s.configuration.find(type.Id());
  // Configuration is looked up first, so an entry overrides the declared default even after that
  // default was cached.
  if (configured != s.configuration.end()) return *configured->second;
  if (const TypeInfo* declared = defaultImplementation(s, type)) return *declared;
  throw InjectorError(type.FullName() + " has no default Implementation.");
}

TypedInstance Injector::getInstance(const TypeInfo& implementationType) {
  auto& s = state();
  // Filled under the lock and called after it, which lets the accessor resolve other services
  // without deadlocking.
  TypeInfo::Accessor accessor;
  {
    std::lock_guard lock(s.mutex);
    const auto& name = getterName(s, implementationType);
    if (name) {
      auto cached = s.singletonGetter.find(implementationType.Id());
      if (cached == s.singletonGetter.end()) {
        const TypeInfo::Accessor* found = implementationType.FindStaticAccessor(*name);
        if (found == nullptr) {
          throw InjectorError("Couldn't get property with name: " + *name +
                              " on type: " + implementationType.FullName());
        }
        cached = s.singletonGetter.emplace(implementationType.Id(), *found).first;
      }
      accessor = cached->second;
    }
  }
  // Still empty when the type declares no getter; such a type is constructed anew on every call.
  if (accessor) return accessor();
  if (!implementationType.HasFactory()) {
    throw InjectorError(implementationType.FullName() + " has no argument-free constructor.");
  }
  return implementationType.Construct();
}

std::shared_ptr<void> Injector::asType(const TypedInstance& instance, const TypeInfo& target) {
  // An empty result from an accessor is passed on as empty, not treated as an error.
  if (!instance.object) return nullptr;
  // Get casts the result from void straight to the interface, so the pointer must already be
  // adjusted to that base.
  auto converted = instance.type->ConvertTo(target, instance.object);
  if (!converted) {
    throw InjectorError(instance.type->FullName() + " is not a " + target.FullName() + ".");
  }
  return converted;
}

}  // namespace varnok::game
