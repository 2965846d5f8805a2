/*
 * Sets up, grows and hands over the writer's buffer, and builds the errors that the inline checks
 * throw. The buffer's size is the room available, while the cursor marks how much is written.
 * Resizing may move the storage, so cursor and limit are set again after growth.
 */
#include "serialization/byte_io.h"

#include <algorithm>

#include "serialization/serialization_exception.h"

namespace varnok::serialization {

void NestingGuard::throwTooDeep(size_t position) {
  throw SerializationException("Values nest deeper than " + std::to_string(MaxNestingDepth) +
                               " levels at byte " + std::to_string(position));
}

ByteWriter::ByteWriter(size_t expectedSize) {
  buffer.resize(std::max<size_t>(expectedSize, 1));
  cursor = buffer.data();
  limit = cursor + buffer.size();
}

ByteWriter::ByteWriter(std::vector<uint8_t> reuse, size_t expectedSize) : buffer(std::move(reuse)) {
  // Growing within the capacity does not allocate; only the bytes past the old size are filled.
  buffer.resize(std::max({expectedSize, buffer.capacity(), size_t{1}}));
  cursor = buffer.data();
  limit = cursor + buffer.size();
}

void ByteWriter::grow(size_t length) {
  // Taken before the resize, which may leave the cursor dangling.
  const size_t used = Size();
  // With 510 of 512 bytes used, 4 more give 1024; 700 more give 1210, as doubling falls short.
  buffer.resize(std::max(buffer.size() * 2, used + length));
  cursor = buffer.data() + used;
  limit = buffer.data() + buffer.size();
}

std::vector<uint8_t> ByteWriter::TakeBytes() {
  buffer.resize(Size());
  std::vector<uint8_t> bytes = std::move(buffer);
  // Emptied with no room left, so the next write goes through grow.
  buffer.clear();
  cursor = limit = buffer.data();
  return bytes;
}

void ByteReader::throwCountExceeds(size_t count) const {
  throw SerializationException("Count " + std::to_string(count) + " at byte " +
                               std::to_string(position) + " exceeds the " +
                               std::to_string(Remaining()) + " bytes left");
}

void ByteReader::ThrowEndOfInput(size_t length) const {
  throw SerializationException("Input ends early: " + std::to_string(length) +
                               " bytes needed at byte " + std::to_string(position) + ", " +
                               std::to_string(Remaining()) + " left");
}

}  // namespace varnok::serialization
