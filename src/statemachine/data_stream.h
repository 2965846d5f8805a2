// The little-endian record format of command and condition blobs and of small device files, and
// its variant that carries a side list of content object references.
#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "statemachine/object_ref.h"
#include "util/date_time.h"

namespace com::varnokgames::statemachine {

// A blob that cannot be read: too short, a negative or oversized length or count, an unknown
// generic type code. Reading never goes past the end and never allocates for a forged count.
class DataStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The values a generic field can hold, in the order of their type codes 0 to 5.
using GenericValue =
    std::variant<std::monostate, bool, int32_t, varnok::DateTime, double, std::string>;

// Writes append to a growable buffer; reads consume the buffer from the front.
class DataStream {
 public:
  DataStream() = default;
  explicit DataStream(std::span<const uint8_t> bytes);

  void WriteByte(uint8_t value);
  void WriteBool(bool value);
  void WriteInt32(int32_t value);
  void WriteInt64(int64_t value);
  void WriteUInt64(uint64_t value);
  void WriteFloat(float value);
  void WriteDouble(double value);
  // Presence byte, then the UTF-8 byte count as signed 32-bit and the bytes; null writes 0 only.
  void WriteString(const std::optional<std::string>& value);
  // Ticks of the date-time, which is UTC by the project's rule for stored times.
  void WriteDateTime(varnok::DateTime value);
  void WriteTimeSpan(varnok::TimeSpan value);
  void WriteGeneric(const GenericValue& value);
  // A generic value held by an arbitrary object: a type outside GenericValue is logged and written
  // as null, so that the bytes after it still line up.
  void WriteGenericAny(const std::any& value);

  uint8_t ReadByte();
  bool ReadBool();  // any non-zero byte is true
  int32_t ReadInt32();
  int64_t ReadInt64();
  uint64_t ReadUInt64();
  float ReadFloat();
  double ReadDouble();
  std::optional<std::string> ReadString();
  varnok::DateTime ReadDateTime();
  varnok::TimeSpan ReadTimeSpan();
  GenericValue ReadGeneric();
  // A signed 32-bit entry count, refused when negative or when the entries, each at least
  // `minEntryBytes` long, could not fit into what remains.
  int32_t ReadCount(size_t minEntryBytes);

  const std::vector<uint8_t>& Bytes() const { return bytes; }
  std::vector<uint8_t> TakeBytes() { return std::move(bytes); }
  size_t Remaining() const { return bytes.size() - position; }

 private:
  void writeRaw(const void* data, size_t size);
  void readRaw(void* data, size_t size);

  std::vector<uint8_t> bytes;
  size_t position = 0;
};

// A DataStream with the side list of object references of a blob. References write nothing into
// the bytes; they are matched by their order alone.
class DatastreamWithObjects : public DataStream {
 public:
  DatastreamWithObjects() = default;
  DatastreamWithObjects(std::span<const uint8_t> bytes, std::vector<ObjectRef> objects);

  void WriteObject(const ObjectRef& object);
  // The next reference of the side list, or null once it is exhausted.
  ObjectRef ReadObject();
  // A signed 32-bit count of references, refused when negative or beyond the remaining side list.
  int32_t ReadObjectCount();

  const std::vector<ObjectRef>& Objects() const { return objects; }
  std::vector<ObjectRef> TakeObjects() { return std::move(objects); }

 private:
  std::vector<ObjectRef> objects;
  size_t nextObject = 0;
};

}  // namespace com::varnokgames::statemachine
