/*
 * Implements the record format as a byte buffer with a read position. Writes append at the end,
 * reads copy from the position and advance it, and fields carry no tags, so a reader must ask for
 * the same types in the same order as the writer. Multi-byte numbers go through writeRaw and
 * readRaw, the latter holding the bounds check. The variant with objects keeps references in a
 * second list with its own position, independent of the bytes.
 */
#include "statemachine/data_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/type_name.h"
#include "statemachine/statemachine_log.h"

namespace com::varnokgames::statemachine {
namespace {

// Numbers are copied from memory without swapping, so a big-endian build is stopped here instead
// of producing unreadable blobs.
static_assert(std::endian::native == std::endian::little,
              "the blob format is little-endian and is copied as is");

// WriteGeneric stores the variant's index as the code, so this order must stay that of the
// alternatives in GenericValue.
enum GenericCode : uint8_t { Null = 0, Bool = 1, Int32 = 2, DateTime = 3, Double = 4, String = 5 };

}  // namespace

// Copies the input, so the caller's buffer need not outlive the stream.
DataStream::DataStream(std::span<const uint8_t> bytes) : bytes(bytes.begin(), bytes.end()) {}

void DataStream::writeRaw(const void* data, size_t size) {
  const auto* first = static_cast<const uint8_t*>(data);
  bytes.insert(bytes.end(), first, first + size);
}

void DataStream::readRaw(void* data, size_t size) {
  // Checked before anything is copied; a refused read leaves the position where it was.
  if (size > Remaining())
    throw DataStreamError("Unexpected end of data: " + std::to_string(size) + " bytes needed, " +
                          std::to_string(Remaining()) + " left");
  std::memcpy(data, bytes.data() + position, size);
  position += size;
}

void DataStream::WriteByte(uint8_t value) { bytes.push_back(value); }
void DataStream::WriteBool(bool value) { bytes.push_back(value ? 1 : 0); }
void DataStream::WriteInt32(int32_t value) { writeRaw(&value, sizeof value); }
void DataStream::WriteInt64(int64_t value) { writeRaw(&value, sizeof value); }
void DataStream::WriteUInt64(uint64_t value) { writeRaw(&value, sizeof value); }
void DataStream::WriteFloat(float value) { writeRaw(&value, sizeof value); }
void DataStream::WriteDouble(double value) { writeRaw(&value, sizeof value); }

// "ab" becomes 01, 02 00 00 00, 61 62. An empty string still has its presence byte and a length of
// 0, which keeps it distinct from null.
void DataStream::WriteString(const std::optional<std::string>& value) {
  WriteBool(value.has_value());
  if (!value) return;
  WriteInt32(static_cast<int32_t>(value->size()));
  writeRaw(value->data(), value->size());
}

void DataStream::WriteDateTime(varnok::DateTime value) { WriteInt64(value.ticks); }
void DataStream::WriteTimeSpan(varnok::TimeSpan value) { WriteInt64(value.ticks); }

void DataStream::WriteGeneric(const GenericValue& value) {
  // The int32 value 7 becomes 02, 07 00 00 00.
  WriteByte(static_cast<uint8_t>(value.index()));
  std::visit(
      [this](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        // Null matches no branch and consists of its code alone. A string goes through WriteString
        // and so has a presence byte after its code.
        if constexpr (std::is_same_v<T, bool>)
          WriteBool(v);
        else if constexpr (std::is_same_v<T, int32_t>)
          WriteInt32(v);
        else if constexpr (std::is_same_v<T, varnok::DateTime>)
          WriteDateTime(v);
        else if constexpr (std::is_same_v<T, double>)
          WriteDouble(v);
        else if constexpr (std::is_same_v<T, std::string>)
          WriteString(v);
      },
      value);
}

// any_cast matches the exact type and converts nothing: an int64_t, a float or a const char* falls
// through to the error below.
void DataStream::WriteGenericAny(const std::any& value) {
  if (!value.has_value()) return WriteGeneric(std::monostate{});
  if (const auto* v = std::any_cast<bool>(&value)) return WriteGeneric(*v);
  if (const auto* v = std::any_cast<int32_t>(&value)) return WriteGeneric(*v);
  if (const auto* v = std::any_cast<varnok::DateTime>(&value)) return WriteGeneric(*v);
  if (const auto* v = std::any_cast<double>(&value)) return WriteGeneric(*v);
  if (const auto* v = std::any_cast<std::string>(&value)) return WriteGeneric(*v);
  StatemachineLog().Error("Cannot serialize object of type " +
                          varnok::engine::DemangledName(value.type()));
  WriteGeneric(std::monostate{});
}

uint8_t DataStream::ReadByte() {
  uint8_t value = 0;
  readRaw(&value, sizeof value);
  return value;
}

bool DataStream::ReadBool() { return ReadByte() != 0; }

int32_t DataStream::ReadInt32() {
  int32_t value = 0;
  readRaw(&value, sizeof value);
  return value;
}

int64_t DataStream::ReadInt64() {
  int64_t value = 0;
  readRaw(&value, sizeof value);
  return value;
}

uint64_t DataStream::ReadUInt64() {
  uint64_t value = 0;
  readRaw(&value, sizeof value);
  return value;
}

float DataStream::ReadFloat() {
  float value = 0;
  readRaw(&value, sizeof value);
  return value;
}

double DataStream::ReadDouble() {
  double value = 0;
  readRaw(&value, sizeof value);
  return value;
}

std::optional<std::string> DataStream::ReadString() {
  if (!ReadBool()) return std::nullopt;
  const int32_t length = ReadInt32();
  // Tested before the string is allocated. The negative test comes first because the cast would
  // turn a negative length into a huge one.
  if (length < 0 || static_cast<size_t>(length) > Remaining())
    throw DataStreamError("Invalid string length: " + std::to_string(length));
  std::string value(static_cast<size_t>(length), '\0');
  readRaw(value.data(), value.size());
  return value;
}

varnok::DateTime DataStream::ReadDateTime() { return varnok::DateTime{ReadInt64()}; }
varnok::TimeSpan DataStream::ReadTimeSpan() { return varnok::TimeSpan{ReadInt64()}; }

GenericValue DataStream::ReadGeneric() {
  const uint8_t code = ReadByte();
  switch (code) {
    case Null: return std::monostate{};
    case Bool: return ReadBool();
    case Int32: return ReadInt32();
    case DateTime: return ReadDateTime();
    case Double: return ReadDouble();
    // A string code followed by a null string reads as an empty string, since the variant's string
    // cannot be null.
    case String: return ReadString().value_or(std::string());
    default:
      throw DataStreamError("Unknown serialized generic object with code " + std::to_string(code));
  }
}

int32_t DataStream::ReadCount(size_t minEntryBytes) {
  const int32_t count = ReadInt32();
  // With 100 bytes left and entries of at least 9, a count of 11 passes (99) and 12 is refused
  // (108). A minimum of 0 is treated as 1, so the count stays bounded by the remaining bytes.
  if (count < 0 || static_cast<size_t>(count) * std::max<size_t>(minEntryBytes, 1) > Remaining())
    throw DataStreamError("Invalid entry count: " + std::to_string(count));
  return count;
}

DatastreamWithObjects::DatastreamWithObjects(std::span<const uint8_t> bytes,
                                             std::vector<ObjectRef> objects)
    : DataStream(bytes), objects(std::move(objects)) {}

void DatastreamWithObjects::WriteObject(const ObjectRef& object) { objects.push_back(object); }

ObjectRef DatastreamWithObjects::ReadObject() {
  // The position stops at the end of the list, so further calls keep returning null.
  if (nextObject >= objects.size()) return ObjectRef();
  return objects[nextObject++];
}

// The count itself lies in the bytes, but it is measured against the side list: with 5 references
// of which 2 are read, at most 3 are accepted. ReadCount would not fit here, because references
// take up no bytes.
int32_t DatastreamWithObjects::ReadObjectCount() {
  const int32_t count = ReadInt32();
  if (count < 0 || static_cast<size_t>(count) > objects.size() - nextObject)
    throw DataStreamError("Invalid object count: " + std::to_string(count));
  return count;
}

}  // namespace com::varnokgames::statemachine
