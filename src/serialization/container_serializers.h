// Arrays, lists, dictionaries and hash sets: a count in the size-prefix rule, then each element
// (for dictionaries each key, then its value) as a complete value of the declared type. Each
// container is one level of nesting.
#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "serialization/generic_serializer.h"
#include "serialization/size_prefix.h"

namespace varnok::serialization {

namespace detail {

[[noreturn]] void ThrowNotContainer(int token, std::string_view deserializer);

// The count of a container token other than the 8-bit form, checked as ReadContainerSize does.
size_t ReadWideContainerSize(ByteReader& in, int token, SerializationTokens family,
                             std::string_view deserializer, size_t minBytesEach);

// Reads the count of a container token of `family`; another family's token is refused. A declared
// std::optional takes null before it gets here; for a container held by value, which a peer may
// still have written as null, the null form counts as empty.
[[gnu::always_inline]] inline size_t ReadContainerSize(ByteReader& in, int token,
                                                       SerializationTokens family,
                                                       std::string_view deserializer,
                                                       size_t minBytesEach) {
  // Most containers hold fewer than 256 items.
  if (token == TokenValue(family) + 2) [[likely]] {
    const size_t count = in.ReadByte();
    in.CheckCount(count, minBytesEach);
    return count;
  }
  return ReadWideContainerSize(in, token, family, deserializer, minBytesEach);
}

template <class Container>
void writeElements(ByteWriter& out, SerializationTokens family, const Container& elements) {
  const auto nest = out.Nest();
  WriteSize(out, family, elements.size());
  for (const typename Container::value_type& element : elements) {
    GenericSerializer::Serialize(out, element);
  }
}

// Fills `elements`, which is empty.
template <class Sequence>
void readSequenceInto(ByteReader& in, int token, SerializationTokens family,
                      std::string_view deserializer, Sequence& elements) {
  using Element = typename Sequence::value_type;
  const auto nest = in.Nest();
  // Every element is at least its token byte.
  const size_t count = ReadContainerSize(in, token, family, deserializer, 1);
  elements.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const int elementToken = in.ReadToken();
    // Numbers and the like are made where they are read; std::vector<bool> has no references.
    if constexpr (std::is_scalar_v<Element> || std::is_same_v<Element, DateTime> ||
                  std::is_same_v<Element, TimeSpan>) {
      elements.push_back(GenericSerializer::Deserialize<Element>(in, elementToken));
    } else {
      GenericSerializer::DeserializeInto(in, elementToken, elements.emplace_back());
    }
  }
}

[[noreturn]] void ThrowDuplicateKey(const ByteReader& in);

}  // namespace detail

template <class T>
struct ArraySerializer {
  static void Serialize(ByteWriter& out, const Array<T>& array) {
    detail::writeElements(out, SerializationTokens::Array_32, array);
  }
  static void DeserializeInto(ByteReader& in, int token, Array<T>& array) {
    detail::readSequenceInto(in, token, SerializationTokens::Array_32, "ArrayDeserializer", array);
  }
};

template <class T>
struct ListSerializer {
  static void Serialize(ByteWriter& out, const std::vector<T>& list) {
    detail::writeElements(out, SerializationTokens::List_32, list);
  }
  static void DeserializeInto(ByteReader& in, int token, std::vector<T>& list) {
    detail::readSequenceInto(in, token, SerializationTokens::List_32, "ListDeserializer", list);
  }
};

template <class Map>
struct DictionarySerializer {
  static void Serialize(ByteWriter& out, const Map& map) {
    const auto nest = out.Nest();
    detail::WriteSize(out, SerializationTokens::Dictionary_32, map.size());
    for (const auto& [key, value] : map) {
      GenericSerializer::Serialize(out, key);
      GenericSerializer::Serialize(out, value);
    }
  }

  // Fills `map`, which is empty.
  static void DeserializeInto(ByteReader& in, int token, Map& map) {
    const auto nest = in.Nest();
    // Every entry is at least a key token and a value token.
    const size_t count = detail::ReadContainerSize(in, token, SerializationTokens::Dictionary_32,
                                                   "DictionaryDeserializer", 2);
    map.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      auto key = GenericSerializer::Deserialize<typename Map::key_type>(in, in.ReadToken());
      const int valueToken = in.ReadToken();
      const auto [entry, added] = map.try_emplace(std::move(key));
      if (!added) {
        // The value is read all the same, so that a broken one is reported first.
        GenericSerializer::Deserialize<typename Map::mapped_type>(in, valueToken);
        detail::ThrowDuplicateKey(in);
      }
      GenericSerializer::DeserializeInto(in, valueToken, entry->second);
    }
  }
};

template <class Set>
struct HashSetSerializer {
  static void Serialize(ByteWriter& out, const Set& set) {
    detail::writeElements(out, SerializationTokens::HashSet_32, set);
  }

  // A repeated element is added once, as a set does.
  static Set Deserialize(ByteReader& in, int token) {
    const auto nest = in.Nest();
    const size_t count = detail::ReadContainerSize(in, token, SerializationTokens::HashSet_32,
                                                   "HashSetDeserializer", 1);
    Set set;
    set.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      set.insert(GenericSerializer::Deserialize<typename Set::value_type>(in, in.ReadToken()));
    }
    return set;
  }
};

}  // namespace varnok::serialization
