// Booleans, integers, floats, date-times, time spans and strings: each written in the narrowest
// token that holds its value, read back from any token of a compatible family.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "serialization/generic_serializer.h"
#include "serialization/size_prefix.h"

namespace varnok::serialization {

namespace detail {

using Token = SerializationTokens;

// What a primitive token carries, for readers without a declared type (the diagnostic dump):
// signed families as int64, unsigned families as uint64, a null string as nullptr.
using PrimitiveValue = std::variant<bool, int64_t, uint64_t, float, double, DateTime, TimeSpan,
                                    std::string, std::nullptr_t>;

bool IsPrimitiveToken(int token);
// Reads the payload of a primitive token; any other token is refused.
PrimitiveValue ReadPrimitive(ByteReader& in, int token);
// Consumes the payload of a primitive token without keeping it.
void SkipPrimitive(ByteReader& in, int token);

// Each in the narrowest token that holds the value. A double in the binary32 range takes token
// Double_4 with the value rounded to binary32, any other double token Double.
inline void WritePrimitive(ByteWriter& out, bool value) {
  out.WriteToken(value ? Token::Bool_true : Token::Bool_false);
}

inline void WritePrimitive(ByteWriter& out, uint8_t value) {
  out.WriteTagged(Token::Byte, value);
}

inline void WritePrimitive(ByteWriter& out, int8_t value) {
  out.WriteTagged(Token::SByte, value);
}

inline void WritePrimitive(ByteWriter& out, uint16_t value) {
  if (value <= UINT8_MAX) {
    out.WriteTagged(Token::UInt16_8, static_cast<uint8_t>(value));
  } else {
    out.WriteTagged(Token::UInt16, value);
  }
}

inline void WritePrimitive(ByteWriter& out, int16_t value) {
  if (value >= INT8_MIN && value <= INT8_MAX) {
    out.WriteTagged(Token::Int16_8, static_cast<int8_t>(value));
  } else {
    out.WriteTagged(Token::Int16, value);
  }
}

inline void WritePrimitive(ByteWriter& out, uint32_t value) {
  if (value <= UINT8_MAX) {
    out.WriteTagged(Token::UInt32_8, static_cast<uint8_t>(value));
  } else if (value <= UINT16_MAX) {
    out.WriteTagged(Token::UInt32_16, static_cast<uint16_t>(value));
  } else {
    out.WriteTagged(Token::UInt32, value);
  }
}

inline void WritePrimitive(ByteWriter& out, int32_t value) {
  if (value >= INT8_MIN && value <= INT8_MAX) {
    out.WriteTagged(Token::Int32_8, static_cast<int8_t>(value));
  } else if (value >= INT16_MIN && value <= INT16_MAX) {
    out.WriteTagged(Token::Int32_16, static_cast<int16_t>(value));
  } else {
    out.WriteTagged(Token::Int32, value);
  }
}

inline void WritePrimitive(ByteWriter& out, uint64_t value) {
  if (value <= UINT8_MAX) {
    out.WriteTagged(Token::UInt64_8, static_cast<uint8_t>(value));
  } else if (value <= UINT16_MAX) {
    out.WriteTagged(Token::UInt64_16, static_cast<uint16_t>(value));
  } else if (value <= UINT32_MAX) {
    out.WriteTagged(Token::UInt64_32, static_cast<uint32_t>(value));
  } else {
    out.WriteTagged(Token::UInt64, value);
  }
}

inline void WritePrimitive(ByteWriter& out, int64_t value) {
  if (value >= INT8_MIN && value <= INT8_MAX) {
    out.WriteTagged(Token::Int64_8, static_cast<int8_t>(value));
  } else if (value >= INT16_MIN && value <= INT16_MAX) {
    out.WriteTagged(Token::Int64_16, static_cast<int16_t>(value));
  } else if (value >= INT32_MIN && value <= INT32_MAX) {
    out.WriteTagged(Token::Int64_32, static_cast<int32_t>(value));
  } else {
    out.WriteTagged(Token::Int64, value);
  }
}

inline void WritePrimitive(ByteWriter& out, float value) {
  out.WriteTagged(Token::Single, value);
}

inline void WritePrimitive(ByteWriter& out, double value) {
  // NaN fails both comparisons and so takes the eight-byte form, like the infinities.
  if (value >= -std::numeric_limits<float>::max() && value <= std::numeric_limits<float>::max()) {
    out.WriteTagged(Token::Double_4, static_cast<float>(value));
  } else {
    out.WriteTagged(Token::Double, value);
  }
}

inline void WritePrimitive(ByteWriter& out, DateTime value) {
  out.WriteTagged(Token::DateTime, value.ticks);
}

inline void WritePrimitive(ByteWriter& out, TimeSpan value) {
  out.WriteTagged(Token::Timespan, value.ticks);
}

inline void WritePrimitive(ByteWriter& out, std::string_view value) {
  WriteSize(out, Token::String, value.size());
  out.WriteText(value);
}

// The fixed-width type of the same size and signedness (long and long long both map to int64).
template <class T>
using FixedWidthOf = std::conditional_t<
    std::is_signed_v<T>,
    std::conditional_t<sizeof(T) == 1, int8_t,
                       std::conditional_t<sizeof(T) == 2, int16_t,
                                          std::conditional_t<sizeof(T) == 4, int32_t, int64_t>>>,
    std::conditional_t<sizeof(T) == 1, uint8_t,
                       std::conditional_t<sizeof(T) == 2, uint16_t,
                                          std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>>;

// Consumes the payload of a primitive token that the declared type does not take, then refuses
// it as "No PrimitiveDeserializer for token ... available."; other tokens are refused at once.
[[noreturn]] void RefusePrimitive(ByteReader& in, int token);
// Reads a string token's text into `out`, which is empty; the null form leaves it so.
void ReadStringInto(ByteReader& in, int token, std::string& out);

template <class T, class Source>
T checkedInteger(Source value, int token) {
  if (!std::in_range<T>(value)) ThrowCannotConvert(std::to_string(value), token, typeid(T));
  return static_cast<T>(value);
}

// An integer token's value as T: integers widen and narrow when the value fits. Unsigned
// families read as uint64, signed ones as int64 (which is what an error message shows).
// Out of line, so that the callers of readInteger keep only its short first case.
template <class T>
[[gnu::noinline]] T readIntegerOfAnyToken(ByteReader& in, int token) {
  switch (static_cast<Token>(token)) {
    case Token::Byte:
    case Token::UInt16_8:
    case Token::UInt32_8:
    case Token::UInt64_8: return checkedInteger<T>(uint64_t{in.ReadByte()}, token);
    case Token::UInt16:
    case Token::UInt32_16:
    case Token::UInt64_16:
      return checkedInteger<T>(uint64_t{in.ReadLittleEndian<uint16_t>()}, token);
    case Token::UInt32:
    case Token::UInt64_32:
      return checkedInteger<T>(uint64_t{in.ReadLittleEndian<uint32_t>()}, token);
    case Token::UInt64: return checkedInteger<T>(in.ReadLittleEndian<uint64_t>(), token);
    case Token::SByte:
    case Token::Int16_8:
    case Token::Int32_8:
    case Token::Int64_8: return checkedInteger<T>(int64_t{in.ReadLittleEndian<int8_t>()}, token);
    case Token::Int16:
    case Token::Int32_16:
    case Token::Int64_16:
      return checkedInteger<T>(int64_t{in.ReadLittleEndian<int16_t>()}, token);
    case Token::Int32:
    case Token::Int64_32:
      return checkedInteger<T>(int64_t{in.ReadLittleEndian<int32_t>()}, token);
    case Token::Int64: return checkedInteger<T>(in.ReadLittleEndian<int64_t>(), token);
    default: RefusePrimitive(in, token);
  }
}

// The one-byte token that the writer picks for small values of T's own kind.
template <class T>
constexpr Token smallTokenOf() {
  if constexpr (sizeof(T) == 1) return std::is_signed_v<T> ? Token::SByte : Token::Byte;
  if constexpr (sizeof(T) == 2) return std::is_signed_v<T> ? Token::Int16_8 : Token::UInt16_8;
  if constexpr (sizeof(T) == 4) return std::is_signed_v<T> ? Token::Int32_8 : Token::UInt32_8;
  return std::is_signed_v<T> ? Token::Int64_8 : Token::UInt64_8;
}

// As readIntegerOfAnyToken, with the most frequent case (a small value of T's own kind, which
// always fits) kept inline.
template <class T>
inline T readInteger(ByteReader& in, int token) {
  if (token == TokenValue(smallTokenOf<T>())) [[likely]] {
    if constexpr (std::is_signed_v<T>) {
      return static_cast<T>(in.ReadLittleEndian<int8_t>());
    } else {
      return static_cast<T>(in.ReadByte());
    }
  }
  return readIntegerOfAnyToken<T>(in, token);
}

// Integers and floats become floats; a double becomes a float when within the float range (or
// infinite or NaN).
template <class T>
[[gnu::noinline]] T readFloatOfAnyToken(ByteReader& in, int token) {
  double value = 0;
  switch (static_cast<Token>(token)) {
    case Token::Single: return static_cast<T>(in.ReadLittleEndian<float>());
    case Token::Double: value = in.ReadLittleEndian<double>(); break;
    case Token::Double_4: value = static_cast<double>(in.ReadLittleEndian<float>()); break;
    default:
      if (IsPrimitiveToken(token) && token <= TokenValue(Token::Int64_8) &&
          token >= TokenValue(Token::Byte)) {
        return token >= TokenValue(Token::SByte) ? static_cast<T>(readInteger<int64_t>(in, token))
                                                 : static_cast<T>(readInteger<uint64_t>(in, token));
      }
      RefusePrimitive(in, token);
  }
  if constexpr (std::is_same_v<T, float>) {
    constexpr double floatMax = std::numeric_limits<float>::max();
    if ((value > floatMax && value != std::numeric_limits<double>::infinity()) ||
        (value < -floatMax && value != -std::numeric_limits<double>::infinity())) {
      ThrowCannotConvert(std::to_string(value), token, typeid(T));
    }
  }
  return static_cast<T>(value);
}

// As readFloatOfAnyToken, with the token that the writer picks for most values of T inline.
template <class T>
inline T readFloat(ByteReader& in, int token) {
  if constexpr (std::is_same_v<T, float>) {
    if (token == TokenValue(Token::Single)) [[likely]] return in.ReadLittleEndian<float>();
  } else {
    if (token == TokenValue(Token::Double_4)) [[likely]] {
      return static_cast<double>(in.ReadLittleEndian<float>());
    }
  }
  return readFloatOfAnyToken<T>(in, token);
}

// Reads the value that starts with `token` straight into the declared type T. Nothing converts
// beyond the rules of readInteger and readFloat.
template <class T>
inline T readPrimitiveAs(ByteReader& in, int token) {
  if constexpr (std::is_same_v<T, bool>) {
    if (token == TokenValue(Token::Bool_true)) return true;
    if (token == TokenValue(Token::Bool_false)) return false;
  } else if constexpr (std::is_integral_v<T>) {
    return readInteger<T>(in, token);
  } else if constexpr (std::is_floating_point_v<T>) {
    return readFloat<T>(in, token);
  } else if constexpr (std::is_same_v<T, DateTime>) {
    if (token == TokenValue(Token::DateTime)) return DateTime{in.ReadLittleEndian<int64_t>()};
  } else if constexpr (std::is_same_v<T, TimeSpan>) {
    if (token == TokenValue(Token::Timespan)) return TimeSpan{in.ReadLittleEndian<int64_t>()};
  } else {
    std::string text;
    ReadStringInto(in, token, text);
    return text;
  }
  RefusePrimitive(in, token);
}

}  // namespace detail

template <class T>
struct PrimitiveSerializer {
  static_assert(detail::Primitive<T>, "No PrimitiveSerializer for type available.");

  static void Serialize(ByteWriter& out, const T& value) {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
      detail::WritePrimitive(out, static_cast<detail::FixedWidthOf<T>>(value));
    } else {
      detail::WritePrimitive(out, value);
    }
  }

  static T Deserialize(ByteReader& in, int token) { return detail::readPrimitiveAs<T>(in, token); }

  static void DeserializeInto(ByteReader& in, int token, T& out) {
    if constexpr (std::is_same_v<T, std::string>) {
      detail::ReadStringInto(in, token, out);
    } else {
      out = detail::readPrimitiveAs<T>(in, token);
    }
  }
};

}  // namespace varnok::serialization
