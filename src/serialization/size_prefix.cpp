#include "serialization/size_prefix.h"

#include <cstdint>
#include <string>

#include "serialization/serialization_exception.h"

namespace varnok::serialization::detail {

void WriteSize(ByteWriter& out, SerializationTokens family, size_t count) {
  const int base = TokenValue(family);
  if (count <= UINT8_MAX) {
    out.WriteByte(static_cast<uint8_t>(base + 2));
    out.WriteByte(static_cast<uint8_t>(count));
  } else if (count <= UINT16_MAX) {
    out.WriteByte(static_cast<uint8_t>(base + 1));
    out.WriteLittleEndian(static_cast<uint16_t>(count));
  } else {
    if (count > INT32_MAX) {
      throw SerializationException("Count " + std::to_string(count) + " is too large for " +
                                   TokenName(base));
    }
    out.WriteByte(static_cast<uint8_t>(base));
    out.WriteLittleEndian(static_cast<int32_t>(count));
  }
}

bool IsSizedForm(int token, SerializationTokens family) {
  return token >= TokenValue(family) && token <= TokenValue(family) + 2;
}

int ReadRootToken(ByteReader& in) {
  const int token = in.ReadToken();
  if (!IsSizedForm(token, SerializationTokens::CustomClass_32)) {
    throw SerializationException("Start Token is not Custom but: " + TokenName(token));
  }
  return token;
}

size_t ReadSize(ByteReader& in, int token, SerializationTokens family,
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

}  // namespace varnok::serialization::detail
