// The serializer's entry points: one root record to bytes, bytes to one root record (by its C++
// class or by a record type found at run time), and the diagnostic dump of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "serialization/record.h"
#include "serialization/serialized_data.h"

namespace varnok::serialization {

// Safe for overlapping calls from several threads: every call keeps its own buffers.
class Serializer {
 public:
  // Writes the record with the members of its actual class. Nothing is returned on failure.
  static std::vector<uint8_t> Serialize(const Record& root);
  // As above; a null root is refused.
  static std::vector<uint8_t> Serialize(const Record* root);
  // Replaces the content of `bytes` with the record, reusing the room the buffer already has, so
  // that writing the same record over and over allocates nothing. On failure `bytes` holds no
  // meaningful content.
  static void SerializeInto(const Record& root, std::vector<uint8_t>& bytes);

  // Reads one root record of class T from the whole buffer, or from the `count` bytes at `offset`.
  // Bytes after the root record are ignored. Fails rather than return a partly read record.
  template <class T>
  static T Deserialize(std::span<const uint8_t> bytes);
  template <class T>
  static T Deserialize(std::span<const uint8_t> bytes, size_t offset, size_t count);

  // Reads one root record of a type chosen at run time (from a registry of transactions or
  // messages, say) and returns it as T, a declared record class that `type` derives from.
  template <class T = Record>
  static std::unique_ptr<T> Deserialize(const RecordType& type, std::span<const uint8_t> bytes);
  template <class T = Record>
  static std::unique_ptr<T> Deserialize(const RecordType& type, std::span<const uint8_t> bytes,
                                        size_t offset, size_t count);

  // Reads a root record without a target type and returns a text log of what it found, one
  // value per line, indented by nesting; `tree` receives the same as nodes. On failure the log
  // gathered so far goes to the engine log and the error is passed on.
  static std::string Debug(std::span<const uint8_t> bytes, VKSerializedData& tree);

 private:
  static std::span<const uint8_t> slice(std::span<const uint8_t> bytes, size_t offset,
                                        size_t count);
  static void readRoot(std::span<const uint8_t> bytes, const RecordType& type, Record& root);
  static void requireDerived(const RecordType& type, const RecordType& declared);
};

template <class T>
T Serializer::Deserialize(std::span<const uint8_t> bytes) {
  static_assert(std::is_base_of_v<Record, T>, "Type is not marked for serialization.");
  static_assert(!std::is_abstract_v<T>, "Type is abstract and cannot be constructed.");
  T root;
  readRoot(bytes, T::StaticRecordType(), root);
  return root;
}

template <class T>
T Serializer::Deserialize(std::span<const uint8_t> bytes, size_t offset, size_t count) {
  return Deserialize<T>(slice(bytes, offset, count));
}

template <class T>
std::unique_ptr<T> Serializer::Deserialize(const RecordType& type, std::span<const uint8_t> bytes) {
  static_assert(std::is_same_v<T, Record> || DeclaredRecord<T>,
                "Type is not marked for serialization.");
  if constexpr (!std::is_same_v<T, Record>) requireDerived(type, T::StaticRecordType());
  std::unique_ptr<Record> root = type.Create();
  readRoot(bytes, type, *root);
  return std::unique_ptr<T>(static_cast<T*>(root.release()));
}

template <class T>
std::unique_ptr<T> Serializer::Deserialize(const RecordType& type, std::span<const uint8_t> bytes,
                                           size_t offset, size_t count) {
  return Deserialize<T>(type, slice(bytes, offset, count));
}

}  // namespace varnok::serialization
