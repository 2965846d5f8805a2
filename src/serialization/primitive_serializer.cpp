#include "serialization/primitive_serializer.h"

#include "serialization/size_prefix.h"

namespace varnok::serialization::detail {
namespace {

using Token = SerializationTokens;

// The largest finite binary32 value; doubles within it travel as four bytes.
constexpr double singleMax = std::numeric_limits<float>::max();

size_t readStringLength(ByteReader& in, int token) {
  return ReadSize(in, token, Token::String, "PrimitiveDeserializer");
}

}  // namespace

bool IsPrimitiveToken(int token) {
  return (token >= TokenValue(Token::Bool_true) && token <= TokenValue(Token::String_null)) ||
         token == TokenValue(Token::Timespan);
}

PrimitiveValue ReadPrimitive(ByteReader& in, int token) {
  if (!IsPrimitiveToken(token)) ThrowNoDeserializer("PrimitiveDeserializer", token);
  switch (static_cast<Token>(token)) {
    case Token::Bool_true: return true;
    case Token::Bool_false: return false;
    case Token::Byte:
    case Token::UInt16_8:
    case Token::UInt32_8:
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
    case Token::String_8: in.SkipBytes(readStringLength(in, token)); break;
    default: ReadPrimitive(in, token); break;
  }
}

void WritePrimitive(ByteWriter& out, bool value) {
  out.WriteToken(value ? Token::Bool_true : Token::Bool_false);
}

void WritePrimitive(ByteWriter& out, uint8_t value) {
  out.WriteToken(Token::Byte);
  out.WriteByte(value);
}

void WritePrimitive(ByteWriter& out, int8_t value) {
  out.WriteToken(Token::SByte);
  out.WriteLittleEndian(value);
}

void WritePrimitive(ByteWriter& out, uint16_t value) {
  if (value <= UINT8_MAX) {
    out.WriteToken(Token::UInt16_8);
    out.WriteLittleEndian(static_cast<uint8_t>(value));
  } else {
    out.WriteToken(Token::UInt16);
    out.WriteLittleEndian(value);
  }
}

void WritePrimitive(ByteWriter& out, int16_t value) {
  if (value >= INT8_MIN && value <= INT8_MAX) {
    out.WriteToken(Token::Int16_8);
    out.WriteLittleEndian(static_cast<int8_t>(value));
  } else {
    out.WriteToken(Token::Int16);
    out.WriteLittleEndian(value);
  }
}

void WritePrimitive(ByteWriter& out, uint32_t value) {
  if (value <= UINT8_MAX) {
    out.WriteToken(Token::UInt32_8);
    out.WriteLittleEndian(static_cast<uint8_t>(value));
  } else if (value <= UINT16_MAX) {
    out.WriteToken(Token::UInt32_16);
    out.WriteLittleEndian(static_cast<uint16_t>(value));
  } else {
    out.WriteToken(Token::UInt32);
    out.WriteLittleEndian(value);
  }
}

void WritePrimitive(ByteWriter& out, int32_t value) {
  if (value >= INT8_MIN && value <= INT8_MAX) {
    out.WriteToken(Token::Int32_8);
    out.WriteLittleEndian(static_cast<int8_t>(value));
  } else if (value >= INT16_MIN && value <= INT16_MAX) {
    out.WriteToken(Token::Int32_16);
    out.WriteLittleEndian(static_cast<int16_t>(value));
  } else {
    out.WriteToken(Token::Int32);
    out.WriteLittleEndian(value);
  }
}

void WritePrimitive(ByteWriter& out, uint64_t value) {
  if (value <= UINT8_MAX) {
    out.WriteToken(Token::UInt64_8);
    out.WriteLittleEndian(static_cast<uint8_t>(value));
  } else if (value <= UINT16_MAX) {
    out.WriteToken(Token::UInt64_16);
    out.WriteLittleEndian(static_cast<uint16_t>(value));
  } else if (value <= UINT32_MAX) {
    out.WriteToken(Token::UInt64_32);
    out.WriteLittleEndian(static_cast<uint32_t>(value));
  } else {
    out.WriteToken(Token::UInt64);
    out.WriteLittleEndian(value);
  }
}

void WritePrimitive(ByteWriter& out, int64_t value) {
  if (value >= INT8_MIN && value <= INT8_MAX) {
    out.WriteToken(Token::Int64_8);
    out.WriteLittleEndian(static_cast<int8_t>(value));
  } else if (value >= INT16_MIN && value <= INT16_MAX) {
    out.WriteToken(Token::Int64_16);
    out.WriteLittleEndian(static_cast<int16_t>(value));
  } else if (value >= INT32_MIN && value <= INT32_MAX) {
    out.WriteToken(Token::Int64_32);
    out.WriteLittleEndian(static_cast<int32_t>(value));
  } else {
    out.WriteToken(Token::Int64);
    out.WriteLittleEndian(value);
  }
}

void WritePrimitive(ByteWriter& out, float value) {
  out.WriteToken(Token::Single);
  out.WriteLittleEndian(value);
}

void WritePrimitive(ByteWriter& out, double value) {
  // NaN fails both comparisons and so takes the eight-byte form, like the infinities.
  if (value >= -singleMax && value <= singleMax) {
    out.WriteToken(Token::Double_4);
    out.WriteLittleEndian(static_cast<float>(value));
  } else {
    out.WriteToken(Token::Double);
    out.WriteLittleEndian(value);
  }
}

void WritePrimitive(ByteWriter& out, DateTime value) {
  out.WriteToken(Token::DateTime);
  out.WriteLittleEndian(value.ticks);
}

void WritePrimitive(ByteWriter& out, TimeSpan value) {
  out.WriteToken(Token::Timespan);
  out.WriteLittleEndian(value.ticks);
}

void WritePrimitive(ByteWriter& out, std::string_view value) {
  WriteSize(out, Token::String, value.size());
  out.WriteText(value);
}

}  // namespace varnok::serialization::detail
