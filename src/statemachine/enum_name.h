// Names of enumeration values stored as signed 32-bit, for the readable script form.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace com::varnokgames::statemachine {

struct EnumName {
  int32_t value;
  std::string_view name;
};

// The value named `name`, if one is.
inline std::optional<int32_t> EnumValueOf(std::span<const EnumName> names, std::string_view name) {
  for (const EnumName& n : names)
    if (n.name == name) return n.value;
  return std::nullopt;
}

// The name of `value`, if it has one.
inline std::optional<std::string_view> EnumNameOf(std::span<const EnumName> names, int32_t value) {
  for (const EnumName& n : names)
    if (n.value == value) return n.name;
  return std::nullopt;
}

// "A, B, C": every name, for messages that list what is allowed.
inline std::string JoinEnumNames(std::span<const EnumName> names) {
  std::string known;
  for (const EnumName& n : names) known += (known.empty() ? "" : ", ") + std::string(n.name);
  return known;
}

}  // namespace com::varnokgames::statemachine
