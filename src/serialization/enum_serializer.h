// Enumerations, written as their value taken as a signed 32-bit number in the narrowest of the
// three enumeration tokens. A number without a named enumerator is kept as that number.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "serialization/generic_serializer.h"

namespace varnok::serialization {

namespace detail {

void WriteEnumValue(ByteWriter& out, int32_t value);
// Reads the payload of Enum_32, Enum_16 or Enum_8, sign-extended; other tokens are refused.
int32_t ReadEnumValue(ByteReader& in, int token);

}  // namespace detail

template <class E>
struct EnumSerializer {
  using Underlying = std::underlying_type_t<E>;
  static_assert(sizeof(Underlying) <= 4, "Enumerations travel as signed 32-bit numbers");

  static void Serialize(ByteWriter& out, E value) {
    detail::WriteEnumValue(out, static_cast<int32_t>(static_cast<Underlying>(value)));
  }

  static E Deserialize(ByteReader& in, int token) {
    const int32_t value = detail::ReadEnumValue(in, token);
    // A 32-bit unsigned enumeration was written modulo 2^32, so it is read back the same way.
    if constexpr (sizeof(Underlying) < 4) {
      if (!std::in_range<Underlying>(value)) {
        detail::ThrowCannotConvert(std::to_string(value), token, typeid(E));
      }
    }
    return static_cast<E>(static_cast<Underlying>(value));
  }
};

}  // namespace varnok::serialization
