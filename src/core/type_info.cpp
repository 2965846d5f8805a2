/*
 * Answers the registry's questions about a described type: finding an accessor, constructing an
 * object and converting it to a base.
 */
#include "core/type_info.h"

namespace varnok::game {

const TypeInfo::Accessor* TypeInfo::FindStaticAccessor(std::string_view name) const {
  for (const auto& entry : accessors) {
    if (entry.name == name) return &entry.accessor;
  }
  return nullptr;
}

TypedInstance TypeInfo::Construct() const { return {factory(), this}; }

std::shared_ptr<void> TypeInfo::ConvertTo(const TypeInfo& target,
                                          const std::shared_ptr<void>& object) const {
  if (target.id == id) return object;
  for (const auto& base : bases) {
    // Depth first, in declaration order; each upcast adjusts the pointer before the base's own
    // bases are searched.
    if (auto converted = base.type().ConvertTo(target, base.upcast(object))) return converted;
  }
  return nullptr;
}

}  // namespace varnok::game
