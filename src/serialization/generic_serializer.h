// Writes and reads any value by its declared C++ type, dispatching to the serializer of its kind;
// skips values of unknown fields by their tokens alone.
//
// Declared types and their kinds:
//   bool, the integer types (not char), float, double, DateTime, TimeSpan, std::string: primitive
//   any enumeration: enumeration
//   Array<T>: array          std::vector<T>: list
//   OrderedMap<K, V>: dictionary          OrderedSet<T>: hash set
//   a record class by value: record (never null)
//   std::unique_ptr / std::shared_ptr of a record class: record, null or of a derived class
//   std::optional of a string, container or record: that kind, or null
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "serialization/array.h"
#include "serialization/byte_io.h"
#include "serialization/ordered_map.h"
#include "serialization/ordered_set.h"
#include "serialization/record_type.h"
#include "serialization/serialization_exception.h"
#include "util/date_time.h"

namespace varnok::serialization {

// The kind serializers, each defined in its own header; GenericSerializer only picks among them.
template <class T>
struct PrimitiveSerializer;
template <class T>
struct EnumSerializer;
template <class T>
struct ArraySerializer;
template <class T>
struct ListSerializer;
template <class Map>
struct DictionarySerializer;
template <class Set>
struct HashSetSerializer;
template <class R>
struct CustomSerializer;

namespace detail {

template <class T>
inline constexpr bool isCharacter =
    std::is_same_v<T, char> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> ||
    std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>;

template <class T>
concept Primitive = (std::is_integral_v<T> && !isCharacter<T>) || std::is_same_v<T, float> ||
                    std::is_same_v<T, double> || std::is_same_v<T, DateTime> ||
                    std::is_same_v<T, TimeSpan> || std::is_same_v<T, std::string>;

// Which standard or own template a declared type is an instance of.
enum class Shape { Other, Array, List, Dictionary, HashSet, Pointer, Optional };

template <class T>
struct ShapeOf {
  static constexpr Shape shape = Shape::Other;
};
template <class T>
struct ShapeOf<Array<T>> {
  static constexpr Shape shape = Shape::Array;
};
template <class T>
struct ShapeOf<std::vector<T>> {
  static constexpr Shape shape = Shape::List;
};
template <class K, class V, class H, class E>
struct ShapeOf<OrderedMap<K, V, H, E>> {
  static constexpr Shape shape = Shape::Dictionary;
};
template <class T, class H, class E>
struct ShapeOf<OrderedSet<T, H, E>> {
  static constexpr Shape shape = Shape::HashSet;
};
template <class T>
struct ShapeOf<std::unique_ptr<T>> {
  static constexpr Shape shape = Shape::Pointer;
};
template <class T>
struct ShapeOf<std::shared_ptr<T>> {
  static constexpr Shape shape = Shape::Pointer;
};
template <class T>
struct ShapeOf<std::optional<T>> {
  static constexpr Shape shape = Shape::Optional;
};

template <class T>
concept ArrayKind = ShapeOf<T>::shape == Shape::Array;
template <class T>
concept ListKind = ShapeOf<T>::shape == Shape::List;
template <class T>
concept DictionaryKind = ShapeOf<T>::shape == Shape::Dictionary;
template <class T>
concept HashSetKind = ShapeOf<T>::shape == Shape::HashSet;
template <class T>
concept RecordKind = std::is_base_of_v<Record, T>;
template <class T>
concept RecordPointer = ShapeOf<T>::shape == Shape::Pointer&& RecordKind<typename T::element_type>;
template <class T>
concept Nullable = ShapeOf<T>::shape == Shape::Optional;

// The null token of the kinds that have one.
template <class T>
constexpr SerializationTokens NullTokenOf() {
  if constexpr (std::is_same_v<T, std::string>)
    return SerializationTokens::String_null;
  else if constexpr (ArrayKind<T>)
    return SerializationTokens::Array_null;
  else if constexpr (ListKind<T>)
    return SerializationTokens::List_null;
  else if constexpr (DictionaryKind<T>)
    return SerializationTokens::Dictionary_null;
  else if constexpr (HashSetKind<T>)
    return SerializationTokens::HashSet_null;
  else
    return SerializationTokens::CustomClass_null;
}

template <class T>
concept HasNullToken = std::is_same_v<T, std::string> || ArrayKind<T> || ListKind<T> ||
    DictionaryKind<T> || HashSetKind<T> || RecordKind<T>;

template <class T>
constexpr bool canSerialize() {
  if constexpr (std::is_enum_v<T> || Primitive<T> || RecordKind<T> || RecordPointer<T>) {
    return true;
  } else if constexpr (ArrayKind<T> || ListKind<T> || HashSetKind<T>) {
    return canSerialize<typename T::value_type>();
  } else if constexpr (DictionaryKind<T>) {
    return canSerialize<typename T::key_type>() && canSerialize<typename T::mapped_type>();
  } else if constexpr (Nullable<T>) {
    return HasNullToken<typename T::value_type> && canSerialize<typename T::value_type>();
  } else {
    return false;
  }
}

}  // namespace detail

class GenericSerializer {
 public:
  // Whether a declared type has an encoding (checked at compile time by the writers and readers).
  template <class T>
  static constexpr bool CanSerialize = detail::canSerialize<T>();

  // Writes `value` as one complete value: token and payload.
  template <class T>
  static void Serialize(ByteWriter& out, const T& value);

  // Reads the value that starts with `token` (already consumed) as the declared type T.
  template <class T>
  static T Deserialize(ByteReader& in, int token);

  // As Deserialize, into `out`, a freshly made value (default-constructed): strings, containers
  // and records are filled in place rather than made apart and moved in.
  template <class T>
  static void DeserializeInto(ByteReader& in, int token, T& out);

  // Consumes the value that starts with `token` (already consumed), whatever it holds. A token
  // of no kind is passed over and nothing after it is consumed.
  static void Skip(ByteReader& in, int token);

 private:
  template <class T>
  static void serializeKind(ByteWriter& out, const T& value);
  template <class T>
  static void deserializeKindInto(ByteReader& in, int token, T& out);
};

template <class T>
inline void GenericSerializer::Serialize(ByteWriter& out, const T& value) {
  static_assert(CanSerialize<T>, "No Serializer found for Type");
  if constexpr (detail::Nullable<T>) {
    if (value) {
      serializeKind(out, *value);
    } else {
      out.WriteToken(detail::NullTokenOf<typename T::value_type>());
    }
  } else {
    serializeKind(out, value);
  }
}

template <class T>
inline T GenericSerializer::Deserialize(ByteReader& in, int token) {
  T value{};
  DeserializeInto(in, token, value);
  return value;
}

template <class T>
inline void GenericSerializer::DeserializeInto(ByteReader& in, int token, T& out) {
  static_assert(CanSerialize<T>, "No Serializer found for Type");
  if (!IsKnownToken(token)) detail::ThrowNoDeserializer("GenericDeserializer", token);
  if constexpr (detail::Nullable<T>) {
    using Value = typename T::value_type;
    // A fresh optional is empty already.
    if (token == TokenValue(detail::NullTokenOf<Value>())) return;
    deserializeKindInto(in, token, out.emplace());
  } else {
    deserializeKindInto(in, token, out);
  }
}

template <class T>
inline void GenericSerializer::serializeKind(ByteWriter& out, const T& value) {
  if constexpr (std::is_enum_v<T>) {
    EnumSerializer<T>::Serialize(out, value);
  } else if constexpr (detail::Primitive<T>) {
    PrimitiveSerializer<T>::Serialize(out, value);
  } else if constexpr (detail::ArrayKind<T>) {
    ArraySerializer<typename T::value_type>::Serialize(out, value);
  } else if constexpr (detail::ListKind<T>) {
    ListSerializer<typename T::value_type>::Serialize(out, value);
  } else if constexpr (detail::DictionaryKind<T>) {
    DictionarySerializer<T>::Serialize(out, value);
  } else if constexpr (detail::HashSetKind<T>) {
    HashSetSerializer<T>::Serialize(out, value);
  } else if constexpr (detail::RecordPointer<T>) {
    CustomSerializer<typename T::element_type>::SerializePointer(out, value.get());
  } else {
    CustomSerializer<T>::Serialize(out, value);
  }
}

template <class T>
inline void GenericSerializer::deserializeKindInto(ByteReader& in, int token, T& out) {
  if constexpr (std::is_enum_v<T>) {
    out = EnumSerializer<T>::Deserialize(in, token);
  } else if constexpr (detail::Primitive<T>) {
    PrimitiveSerializer<T>::DeserializeInto(in, token, out);
  } else if constexpr (detail::ArrayKind<T>) {
    ArraySerializer<typename T::value_type>::DeserializeInto(in, token, out);
  } else if constexpr (detail::ListKind<T>) {
    ListSerializer<typename T::value_type>::DeserializeInto(in, token, out);
  } else if constexpr (detail::DictionaryKind<T>) {
    DictionarySerializer<T>::DeserializeInto(in, token, out);
  } else if constexpr (detail::HashSetKind<T>) {
    out = HashSetSerializer<T>::Deserialize(in, token);
  } else if constexpr (detail::RecordPointer<T>) {
    out = T(CustomSerializer<typename T::element_type>::DeserializePointer(in, token));
  } else {
    CustomSerializer<T>::DeserializeInto(in, token, out);
  }
}

}  // namespace varnok::serialization
