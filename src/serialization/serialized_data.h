// The tree that the diagnostic dump builds from bytes read without a target type.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "serialization/ordered_map.h"
#include "util/date_time.h"

namespace varnok::serialization {

enum class MetaDataType : int32_t {
  Unknown = 0,
  GenericObject = 1,
  Bool = 2,
  Integer = 3,
  UnsignedInteger = 4,
  Long = 5,
  UnsignedLong = 6,
  Double = 7,
  Float = 8,
  String = 9,
  DateTime = 10,
  Timespan = 11,
  List = 12,
  Dictionary = 13,
  Enum = 14,
  Byte = 15,
  SignedByte = 16,
  Short = 17,
  UnsignedShort = 18,
  Array = 19,
  Hashset = 20,
};

// One value found in the bytes. Records fill `fields`, dictionaries `entries`, arrays, lists and
// hash sets `elements`; primitives and enumerations fill `value`.
struct VKSerializedData {
  // Nothing for records and containers, nullptr for null ones and for a null string; signed
  // families and enumerations as int64_t, unsigned families as uint64_t.
  using Value = std::variant<std::monostate, std::nullptr_t, bool, int64_t, uint64_t, float, double,
                             std::string, DateTime, TimeSpan>;

  struct Entry;

  MetaDataType dataType = MetaDataType::Unknown;
  Value value;
  OrderedMap<std::string, VKSerializedData> fields;
  std::vector<Entry> entries;
  std::vector<VKSerializedData> elements;
};

// A dictionary entry: the key's node and the mapped value's node.
struct VKSerializedData::Entry {
  VKSerializedData key;
  VKSerializedData value;
};

}  // namespace varnok::serialization
