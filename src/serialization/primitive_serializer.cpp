/*
 * Turns a token already taken from the stream, plus the payload behind it, into a value, a skip or
 * an error. ReadPrimitive holds the mapping from token to payload width; SkipPrimitive borrows it
 * for whatever is not a string with text, and RefusePrimitive skips before it throws. No state is
 * kept between calls: the reader's position is what moves, so the token passed in must be the one
 * just before that position.
 */
#include "serialization/primitive_serializer.h"

namespace varnok::serialization::detail {
namespace {

size_t readStringLength(ByteReader& in, int token) {
  return ReadSize(in, token, Token::String, "PrimitiveDeserializer");
}

}  // namespace

bool IsPrimitiveToken(int token) {
  return (token >= TokenValue(Token::Bool_true) && token <= TokenValue(Token::String_null)) ||
         token == TokenValue(Token::Timespan);
}

PrimitiveValue ReadPrimitive(ByteReader& in, int token) {
  // Needed before the switch, whose default case takes the token for a string and would read a
  // length for an unrelated one.
  if (!IsPrimitiveToken(token)) ThrowNoDeserializer("PrimitiveDeserializer", token);
  switch (static_cast<Token>(token)) {
    case Token::Bool_true: return true;
    case Token::Bool_false: return false;
    case Token::Byte:
    case Token::UInt16_8:
    case Token::UInt32_8:
    // The braces widen to uint64_t, which selects the variant's alternative: byte 0xFF gives 255
    // here, but int64 -1 under Int16_8.
    case Token::UInt64_8: return uint64_t{in.ReadByte()};
    case Token::UInt16:
    case Token::UInt32_16:
    case Token::UInt64_16: return uint64_t{in.ReadLittleEndian<uint16_t>()};
    case Token::UInt32:
    case Token::UInt64_32: return uint64_t{in.ReadLittleEndian<uint32_t>()};
    case Token::UInt64: return in.ReadLittleEndian<uint64_t>();
    case Token::SByte:
    case Token::Int16_8:
    case Token::Int32_8:
    case Token::Int64_8: return int64_t{in.ReadLittleEndian<int8_t>()};
    case Token::Int16:
    case Token::Int32_16:
    case Token::Int64_16: return int64_t{in.ReadLittleEndian<int16_t>()};
    case Token::Int32:
    case Token::Int64_32: return int64_t{in.ReadLittleEndian<int32_t>()};
    case Token::Int64: return in.ReadLittleEndian<int64_t>();
    case Token::Single: return in.ReadLittleEndian<float>();
    case Token::Double: return in.ReadLittleEndian<double>();
    // Without the cast the variant would hold a float, and the declared double would be lost.
    case Token::Double_4: return static_cast<double>(in.ReadLittleEndian<float>());
    case Token::DateTime: return DateTime{in.ReadLittleEndian<int64_t>()};
    case Token::Timespan: return TimeSpan{in.ReadLittleEndian<int64_t>()};
    case Token::String_null: return nullptr;
    default: return in.ReadText(readStringLength(in, token));
  }
}

void SkipPrimitive(ByteReader& in, int token) {
  switch (static_cast<Token>(token)) {
    case Token::String:
    case Token::String_16:
    // Steps over the text without building a string.
    case Token::String_8: in.SkipBytes(readStringLength(in, token)); break;
    default: ReadPrimitive(in, token); break;
  }
}

void RefusePrimitive(ByteReader& in, int token) {
  // Moves past the payload first, so the error leaves the reader behind the value; a non-primitive
  // token already throws in here.
  SkipPrimitive(in, token);
  ThrowNoDeserializer("PrimitiveDeserializer", token);
}

void ReadStringInto(ByteReader& in, int token, std::string& out) {
  switch (static_cast<Token>(token)) {
    case Token::String:
    case Token::String_16:
    // Copies the view straight into out, with no temporary string.
    case Token::String_8: out.assign(in.ReadTextView(readStringLength(in, token))); break;
    // A string held by value (a set's element, say) that a peer wrote as null reads as empty.
    case Token::String_null: break;
    default: RefusePrimitive(in, token);
  }
}

}  // namespace varnok::serialization::detail
