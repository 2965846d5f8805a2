/*
 * Chooses the token by testing ranges from narrow to wide, and on reading lets the token alone
 * decide how many bytes to take.
 */
#include "serialization/enum_serializer.h"

namespace varnok::serialization::detail {

using Token = SerializationTokens;

void WriteEnumValue(ByteWriter& out, int32_t value) {
  // The bounds are signed: 127 fits Enum_8, while 128 and -129 take Enum_16.
  if (value >= INT8_MIN && value <= INT8_MAX) {
    out.WriteToken(Token::Enum_8);
    out.WriteLittleEndian(static_cast<int8_t>(value));
  } else if (value >= INT16_MIN && value <= INT16_MAX) {
    out.WriteToken(Token::Enum_16);
    out.WriteLittleEndian(static_cast<int16_t>(value));
  } else {
    out.WriteToken(Token::Enum_32);
    out.WriteLittleEndian(value);
  }
}

int32_t ReadEnumValue(ByteReader& in, int token) {
  switch (static_cast<Token>(token)) {
    case Token::Enum_32: return in.ReadLittleEndian<int32_t>();
    case Token::Enum_16: return in.ReadLittleEndian<int16_t>();
    // The signed type extends the sign on return: byte 0xFF gives -1.
    case Token::Enum_8: return in.ReadLittleEndian<int8_t>();
    default: ThrowNoDeserializer("EnumDeserializer", token);
  }
}

}  // namespace varnok::serialization::detail
