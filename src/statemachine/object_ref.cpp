/*
 * Converts object references to and from text and looks them up through one resolver shared by the
 * process. Parsing and printing use the same table of kind names. Lookups ask whichever resolver
 * was installed last, and the Resolve template logs the references that come back without a usable
 * object.
 */
#include "statemachine/object_ref.h"

#include <array>
#include <utility>

#include "statemachine/statemachine_log.h"

namespace com::varnokgames::statemachine {
namespace {

constexpr std::array<std::pair<ObjectKind, std::string_view>, 5> kindNames{{
    {ObjectKind::ScreenTemplate, "screen"},
    {ObjectKind::Text, "text"},
    {ObjectKind::Tutorial, "tutorial"},
    {ObjectKind::TowerBalancing, "towerBalancing"},
    {ObjectKind::SymbolConfig, "symbol"},
}};

// Returns a reference to the pointer itself, so SetObjectResolver can assign through it and
// findObject reads the same variable.
const IObjectResolver*& installedResolver() {
  static const IObjectResolver* resolver = nullptr;
  return resolver;
}

}  // namespace

std::string_view ObjectKindName(ObjectKind kind) {
  for (const auto& [k, name] : kindNames)
    if (k == kind) return name;
  return "unknown";
}

std::optional<ObjectKind> ParseObjectKind(std::string_view name) {
  for (const auto& [kind, n] : kindNames)
    if (n == name) return kind;
  return std::nullopt;
}

ObjectRef::ObjectRef(ObjectKind kind, std::string name) : kind(kind), name(std::move(name)) {}

std::string ObjectRef::ToText() const {
  if (IsNull()) return "null";
  return std::string(ObjectKindName(kind)) + ":" + name;
}

// Splits at the first colon, so "text:a:b" gives the kind "text" and the name "a:b". "screen:" is
// refused for its empty name, and "null" for having no colon.
std::optional<ObjectRef> ObjectRef::Parse(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || colon + 1 == text.size()) return std::nullopt;
  const auto kind = ParseObjectKind(text.substr(0, colon));
  if (!kind) return std::nullopt;
  return ObjectRef(*kind, std::string(text.substr(colon + 1)));
}

void SetObjectResolver(const IObjectResolver* resolver) { installedResolver() = resolver; }

namespace detail {

std::any findObject(const ObjectRef& ref) {
  const IObjectResolver* resolver = installedResolver();
  // Without a resolver the result is an empty value, which Resolve treats like an object that was
  // not found.
  return resolver != nullptr ? resolver->Find(ref) : std::any{};
}

void logUnresolved(const ObjectRef& ref) {
  StatemachineLog().Error("Cannot resolve scene object reference: " + ref.ToText());
}

}  // namespace detail
}  // namespace com::varnokgames::statemachine
