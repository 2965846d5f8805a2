// Type descriptors for the service registry: what C++ cannot reflect (interface or class, declared
// default implementation, named static accessors, bases, argument-free construction) written down
// once per type in its static `DescribeType()`.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/type_name.h"

namespace varnok::game {

class TypeInfo;

// A type known to the registry: it describes itself with `static TypeInfo DescribeType()`.
template <class T>
concept DescribedType = requires {
  { T::DescribeType() } -> std::same_as<TypeInfo>;
};

// The descriptor of T, built on first use and kept for the process.
template <DescribedType T>
const TypeInfo& TypeOf();

// Declarations point at other types through their descriptor getter rather than the descriptor
// itself, so that an interface and its default implementation may name each other.
using TypeRef = const TypeInfo& (*)();

// Declared on an interface: the implementation used when the configuration has no entry for it.
class DefaultImplementation {
 public:
  explicit DefaultImplementation(TypeRef implementation) : implementation(implementation) {}
  const TypeInfo& Implementation() const { return implementation(); }

 private:
  TypeRef implementation;
};

// Declared on an implementation: the name of the static accessor returning its shared instance.
class SingletonGetter {
 public:
  explicit SingletonGetter(std::string getterName) : getterName(std::move(getterName)) {}
  const std::string& GetterName() const { return getterName; }

 private:
  std::string getterName;
};

using TypeDeclaration = std::variant<DefaultImplementation, SingletonGetter>;

// An object handed out by the registry, together with the descriptor of its own type.
struct TypedInstance {
  std::shared_ptr<void> object;
  const TypeInfo* type = nullptr;
};

class TypeInfo {
 public:
  using Accessor = std::function<TypedInstance()>;

  // The qualified C++ name, e.g. "VarnokGames::Logging::ConsoleLogger".
  const std::string& FullName() const { return fullName; }
  bool IsInterface() const { return isInterface; }
  std::type_index Id() const { return id; }
  const std::vector<TypeDeclaration>& Declarations() const { return declarations; }

  // The static accessor registered under name, or nullptr.
  const Accessor* FindStaticAccessor(std::string_view name) const;

  bool HasFactory() const { return factory != nullptr; }
  // A fresh instance made by the argument-free constructor; only when HasFactory().
  TypedInstance Construct() const;

  // The same object seen as target (this type itself or a declared base, searched transitively);
  // empty when the object is no target.
  std::shared_ptr<void> ConvertTo(const TypeInfo& target,
                                  const std::shared_ptr<void>& object) const;

 private:
  template <class T>
  friend class TypeBuilder;

  struct Base {
    TypeRef type;
    std::shared_ptr<void> (*upcast)(const std::shared_ptr<void>&);
  };
  struct NamedAccessor {
    std::string name;
    Accessor accessor;
  };

  TypeInfo(const std::type_info& type, bool isInterface)
      : fullName(engine::DemangledName(type)), isInterface(isInterface), id(type) {}

  std::string fullName;
  bool isInterface;
  std::type_index id;
  std::vector<TypeDeclaration> declarations;
  std::vector<Base> bases;
  std::vector<NamedAccessor> accessors;
  std::shared_ptr<void> (*factory)() = nullptr;
};

// Writes down the descriptor of T; returned from T::DescribeType(), for example
//   return DescribeClass<ConsoleLogger>()
//       .Implements<ILoggerImplementation>()
//       .StaticAccessor("Instance", &ConsoleLogger::Instance)
//       .Declare(SingletonGetter("Instance"));
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(bool isInterface) : info(typeid(T), isInterface) {
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      if (!isInterface) {
        info.factory = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
      }
    }
  }

  TypeBuilder&& Declare(TypeDeclaration declaration) && {
    info.declarations.push_back(std::move(declaration));
    return std::move(*this);
  }

  // Instances of T are also Bases; Base must be a described type too.
  template <DescribedType Base>
  TypeBuilder&& Implements() && {
    static_assert(std::is_base_of_v<Base, T>);
    info.bases.push_back({&TypeOf<Base>, [](const std::shared_ptr<void>& object) {
                            std::shared_ptr<Base> base = std::static_pointer_cast<T>(object);
                            return std::static_pointer_cast<void>(base);
                          }});
    return std::move(*this);
  }

  // Makes a static, argument-free function findable by name. It returns a reference (the
  // registry never owns that instance) or a shared pointer (which may be empty).
  template <class F>
  TypeBuilder&& StaticAccessor(std::string name, F accessor) && {
    info.accessors.push_back({std::move(name), [accessor] { return toInstance(accessor()); }});
    return std::move(*this);
  }

  operator TypeInfo() && { return std::move(info); }

 private:
  template <class U>
  static TypedInstance toInstance(U& object) {
    return {std::shared_ptr<void>(std::shared_ptr<void>(), &object), &TypeOf<U>()};
  }
  template <class U>
  static TypedInstance toInstance(std::shared_ptr<U> object) {
    return {std::move(object), &TypeOf<U>()};
  }

  TypeInfo info;
};

// An interface: resolved through the configuration or its declared default implementation.
template <class T>
TypeBuilder<T> DescribeInterface() {
  return TypeBuilder<T>(true);
}

// A class; one that is default-constructible and not abstract can be constructed fresh.
template <class T>
TypeBuilder<T> DescribeClass() {
  return TypeBuilder<T>(false);
}

template <DescribedType T>
const TypeInfo& TypeOf() {
  static const TypeInfo info = T::DescribeType();
  return info;
}

}  // namespace varnok::game
