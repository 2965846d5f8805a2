/*
 * Builds the run-time descriptor of a record class. The constructor flattens the inheritance chain
 * into one member list, then derives the wire heads and the uniqueness flag from it, so the list
 * must not change afterwards. Type checks compare descriptor addresses, which works only with a
 * single descriptor per class that outlives the types derived from it.
 */
#include "serialization/record_type.h"

#include <algorithm>

#include "engine/core/type_name.h"
#include "serialization/serialization_exception.h"

namespace varnok::serialization {

RecordType::RecordType(std::string fullName, const RecordType* base, Factory factory,
                       std::initializer_list<SerializeableTypeInfo> ownMembers)
    : fullName(std::move(fullName)), base(base), factory(factory) {
  // Each field's writer is a function of its own, so it identifies the field.
  const auto add = [this](const SerializeableTypeInfo& member) {
    const bool present = std::any_of(members.begin(), members.end(), [&](const auto& known) {
      return known.write == member.write;
    });
    if (!present) members.push_back(member);
  };
  for (const auto& member : ownMembers) add(member);
  // The base's list already includes its own ancestors, so one step covers the whole chain.
  if (base) {
    for (const auto& member : base->GetSerializableMembers()) add(member);
  }
  fieldHeads.reserve(members.size());
  for (const auto& member : members) {
    // The length byte holds at most 255.
    if (member.name.size() > 255) {
      // An empty head keeps the indexes of fieldHeads and members aligned.
      fieldHeads.emplace_back();
    } else {
      // A member named "Id" gives three bytes: 2, 'I', 'd'.
      fieldHeads.push_back(static_cast<char>(member.name.size()) + std::string(member.name));
    }
  }
  for (size_t i = 0; i < members.size() && namesUnique; ++i) {
    for (size_t j = i + 1; j < members.size() && namesUnique; ++j) {
      namesUnique = members[i].name != members[j].name;
    }
  }
}

std::string RecordType::demangle(const std::type_info& type) { return engine::DemangledName(type); }

bool RecordType::DerivesFrom(const RecordType& other) const {
  for (const RecordType* type = this; type; type = type->base) {
    if (type == &other) return true;
  }
  return false;
}

std::unique_ptr<Record> RecordType::Create() const {
  if (!factory) detail::ThrowAbstract(fullName);
  return factory();
}

const SerializeableTypeInfo* RecordType::FindMember(std::string_view wireName) const {
  for (const auto& member : members) {
    if (member.name == wireName) return &member;
  }
  return nullptr;
}

}  // namespace varnok::serialization
