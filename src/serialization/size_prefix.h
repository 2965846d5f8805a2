// The count in front of strings, arrays, lists, dictionaries, hash sets and records. A family is
// named by its 32-bit token; its 16-bit and 8-bit forms follow it, then its null token.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "serialization/byte_io.h"
#include "serialization/serialization_exception.h"
#include "serialization/serialization_tokens.h"

namespace varnok::serialization::detail {

[[noreturn]] void ThrowCountTooLarge(SerializationTokens family, size_t count);

// Below 256 the 8-bit form, below 65,536 the 16-bit form, else the 32-bit form.
inline void WriteSize(ByteWriter& out, SerializationTokens family, size_t count) {
  const int base = TokenValue(family);
  if (count <= UINT8_MAX) {
    out.WriteTagged(static_cast<SerializationTokens>(base + 2), static_cast<uint8_t>(count));
  } else if (count <= UINT16_MAX) {
    out.WriteTagged(static_cast<SerializationTokens>(base + 1), static_cast<uint16_t>(count));
  } else {
    if (count > INT32_MAX) ThrowCountTooLarge(family, count);
    out.WriteTagged(family, static_cast<int32_t>(count));
  }
}

constexpr bool IsSizedForm(int token, SerializationTokens family) {
  return token >= TokenValue(family) && token <= TokenValue(family) + 2;
}
constexpr int NullFormOf(SerializationTokens family) { return TokenValue(family) + 3; }

// Reads the count of a sized form: unsigned in the 8-bit and 16-bit forms, signed in the 32-bit
// form, where a negative count is refused as "No " + deserializer + " for token ... available.".
inline size_t ReadSize(ByteReader& in, int token, SerializationTokens family,
                       std::string_view deserializer) {
  switch (token - TokenValue(family)) {
    case 0: {
      const int32_t count = in.ReadLittleEndian<int32_t>();
      if (count < 0) ThrowNoDeserializer(deserializer, token);
      return static_cast<size_t>(count);
    }
    case 1: return in.ReadLittleEndian<uint16_t>();
    default: return in.ReadByte();
  }
}

// Reads the start token of a root record, which must be a record's sized form.
int ReadRootToken(ByteReader& in);

}  // namespace varnok::serialization::detail
