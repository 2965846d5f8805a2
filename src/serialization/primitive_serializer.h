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

namespace varnok::serialization {

namespace detail {

// What a primitive token carries before it meets its declared type: signed families as int64,
// unsigned families as uint64, a null string as nullptr.
using PrimitiveValue = std::variant<bool, int64_t, uint64_t, float, double, DateTime, TimeSpan,
                                    std::string, std::nullptr_t>;

bool IsPrimitiveToken(int token);
// Reads the payload of a primitive token; any other token is refused.
PrimitiveValue ReadPrimitive(ByteReader& in, int token);
// Consumes the payload of a primitive token without keeping it.
void SkipPrimitive(ByteReader& in, int token);

void WritePrimitive(ByteWriter& out, bool value);
void WritePrimitive(ByteWriter& out, uint8_t value);
void WritePrimitive(ByteWriter& out, int8_t value);
void WritePrimitive(ByteWriter& out, uint16_t value);
void WritePrimitive(ByteWriter& out, int16_t value);
void WritePrimitive(ByteWriter& out, uint32_t value);
void WritePrimitive(ByteWriter& out, int32_t value);
void WritePrimitive(ByteWriter& out, uint64_t value);
void WritePrimitive(ByteWriter& out, int64_t value);
void WritePrimitive(ByteWriter& out, float value);
// In the binary32 range: token Double_4 with the value rounded to binary32; else Double.
void WritePrimitive(ByteWriter& out, double value);
void WritePrimitive(ByteWriter& out, DateTime value);
void WritePrimitive(ByteWriter& out, TimeSpan value);
void WritePrimitive(ByteWriter& out, std::string_view value);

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

template <class T, class Source>
T checkedInteger(Source value, int token) {
  if (!std::in_range<T>(value)) ThrowCannotConvert(std::to_string(value), token, typeid(T));
  return static_cast<T>(value);
}

// Integers widen and narrow when the value fits; integers and floats become floats; a double
// becomes a float when within the float range (or infinite or NaN). Nothing else converts.
template <class T>
T convertPrimitive(PrimitiveValue&& value, int token) {
  if constexpr (std::is_same_v<T, bool>) {
    if (const auto* b = std::get_if<bool>(&value)) return *b;
  } else if constexpr (std::is_integral_v<T>) {
    if (const auto* i = std::get_if<int64_t>(&value)) return checkedInteger<T>(*i, token);
    if (const auto* u = std::get_if<uint64_t>(&value)) return checkedInteger<T>(*u, token);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (const auto* f = std::get_if<float>(&value)) return static_cast<T>(*f);
    if (const auto* d = std::get_if<double>(&value)) {
      if constexpr (std::is_same_v<T, float>) {
        constexpr double floatMax = std::numeric_limits<float>::max();
        if (*d > floatMax && *d != std::numeric_limits<double>::infinity()) {
          ThrowCannotConvert(std::to_string(*d), token, typeid(T));
        }
        if (*d < -floatMax && *d != -std::numeric_limits<double>::infinity()) {
          ThrowCannotConvert(std::to_string(*d), token, typeid(T));
        }
      }
      return static_cast<T>(*d);
    }
    if (const auto* i = std::get_if<int64_t>(&value)) return static_cast<T>(*i);
    if (const auto* u = std::get_if<uint64_t>(&value)) return static_cast<T>(*u);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (auto* s = std::get_if<std::string>(&value)) return std::move(*s);
    // A string held by value (a set's element, say) that a peer wrote as null reads as empty.
    if (std::holds_alternative<std::nullptr_t>(value)) return std::string();
  } else {
    if (const auto* v = std::get_if<T>(&value)) return *v;
  }
  ThrowNoDeserializer("PrimitiveDeserializer", token);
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

  static T Deserialize(ByteReader& in, int token) {
    return detail::convertPrimitive<T>(detail::ReadPrimitive(in, token), token);
  }
};

}  // namespace varnok::serialization
