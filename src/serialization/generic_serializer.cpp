/*
 * Passes over one encoded value without knowing its declared type, which is how ReadRecordFields
 * drops fields it has no member for. The token tells what payload follows, and sized forms recurse
 * for each value they hold.
 */
#include "serialization/generic_serializer.h"

#include "serialization/enum_serializer.h"
#include "serialization/primitive_serializer.h"
#include "serialization/size_prefix.h"

namespace varnok::serialization {

using Token = SerializationTokens;

namespace {

// False for the null forms, which are not sized forms, so Skip returns before it looks for a
// count.
bool isRecordOrContainer(int token) {
  return detail::IsSizedForm(token, Token::Array_32) || detail::IsSizedForm(token, Token::List_32) ||
         detail::IsSizedForm(token, Token::HashSet_32) ||
         detail::IsSizedForm(token, Token::Dictionary_32) ||
         detail::IsSizedForm(token, Token::CustomClass_32);
}

}  // namespace

void GenericSerializer::Skip(ByteReader& in, int token) {
  if (token == EndOfInput) in.ThrowEndOfInput(1);
  if (detail::IsPrimitiveToken(token)) {
    detail::SkipPrimitive(in, token);
    return;
  }
  if (token >= TokenValue(Token::Enum_32) && token <= TokenValue(Token::Enum_8)) {
    // Read only to move past the payload; the result is dropped.
    detail::ReadEnumValue(in, token);
    return;
  }
  // The null forms carry nothing; a token of no kind is passed over.
  if (!isRecordOrContainer(token)) return;
  // Taken after the simple values have returned, so only containers and records use up a nesting
  // level.
  const auto nest = in.Nest();
  if (detail::IsSizedForm(token, Token::Array_32)) {
    const size_t count = detail::ReadSize(in, token, Token::Array_32, "ArrayDeserializer");
    for (size_t i = 0; i < count; ++i) Skip(in, in.ReadToken());
  } else if (detail::IsSizedForm(token, Token::List_32)) {
    const size_t count = detail::ReadSize(in, token, Token::List_32, "ListDeserializer");
    for (size_t i = 0; i < count; ++i) Skip(in, in.ReadToken());
  } else if (detail::IsSizedForm(token, Token::HashSet_32)) {
    const size_t count = detail::ReadSize(in, token, Token::HashSet_32, "HashSetDeserializer");
    for (size_t i = 0; i < count; ++i) Skip(in, in.ReadToken());
  } else if (detail::IsSizedForm(token, Token::Dictionary_32)) {
    const size_t count =
        detail::ReadSize(in, token, Token::Dictionary_32, "DictionaryDeserializer");
    for (size_t i = 0; i < count; ++i) {
      // Key, then value: three entries make six calls.
      Skip(in, in.ReadToken());
      Skip(in, in.ReadToken());
    }
  } else if (detail::IsSizedForm(token, Token::CustomClass_32)) {
    const size_t count = detail::ReadSize(in, token, Token::CustomClass_32, "CustomDeserializer");
    for (size_t i = 0; i < count; ++i) {
      // A field name has no token, just a length byte and its text, so it is stepped over by
      // bytes.
      in.SkipBytes(in.ReadByte());
      Skip(in, in.ReadToken());
    }
  }
}

}  // namespace varnok::serialization
