// References from scripts to objects of the content (screen templates, texts, tutorials, tower
// balancings, symbol configs): kept in a blob's side list by kind and name, and resolved through
// the resolver the game installs only when the script runs, so blobs decode without the game.
#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace com::varnokgames::statemachine {

enum class ObjectKind : int32_t { ScreenTemplate, Text, Tutorial, TowerBalancing, SymbolConfig };

// "screen", "text", "tutorial", "towerBalancing", "symbol".
std::string_view ObjectKindName(ObjectKind kind);
std::optional<ObjectKind> ParseObjectKind(std::string_view name);

// Names one content object; default-constructed (or with an empty name) it is null.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(ObjectKind kind, std::string name);

  bool IsNull() const { return name.empty(); }
  ObjectKind Kind() const { return kind; }
  const std::string& Name() const { return name; }

  // "kind:name", or "null".
  std::string ToText() const;
  // Parses "kind:name" with a known kind and a non-empty name.
  static std::optional<ObjectRef> Parse(std::string_view text);

  bool operator==(const ObjectRef& other) const = default;

 private:
  ObjectKind kind = ObjectKind::ScreenTemplate;
  std::string name;
};

// Supplied by the game: finds the content object a reference names.
class IObjectResolver {
 public:
  virtual ~IObjectResolver() = default;
  // The object as a `const T*` of its own type, or an empty value when the content has none.
  virtual std::any Find(const ObjectRef& ref) const = 0;
};

// Installs the process-wide resolver (null removes it); the caller keeps it alive.
void SetObjectResolver(const IObjectResolver* resolver);

namespace detail {
std::any findObject(const ObjectRef& ref);
void logUnresolved(const ObjectRef& ref);
}  // namespace detail

// The object `ref` names, or null: a null reference gives null quietly, one that no installed
// resolver knows as a T gives null with an error log.
template <class T>
const T* Resolve(const ObjectRef& ref) {
  if (ref.IsNull()) return nullptr;
  const std::any found = detail::findObject(ref);
  if (const auto* object = std::any_cast<const T*>(&found); object != nullptr && *object != nullptr)
    return *object;
  detail::logUnresolved(ref);
  return nullptr;
}

}  // namespace com::varnokgames::statemachine
