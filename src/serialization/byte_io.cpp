#include "serialization/byte_io.h"

#include "serialization/serialization_exception.h"

namespace varnok::serialization {

NestingGuard::NestingGuard(int& depth, size_t position) : depth(depth) {
  if (depth >= MaxNestingDepth) {
    throw SerializationException("Values nest deeper than " + std::to_string(MaxNestingDepth) +
                                 " levels at byte " + std::to_string(position));
  }
  ++depth;
}

void ByteReader::CheckCount(size_t count, size_t minBytesEach) const {
  if (count > Remaining() / minBytesEach) {
    throw SerializationException("Count " + std::to_string(count) + " at byte " +
                                 std::to_string(position) + " exceeds the " +
                                 std::to_string(Remaining()) + " bytes left");
  }
}

void ByteReader::ThrowEndOfInput(size_t length) const {
  throw SerializationException("Input ends early: " + std::to_string(length) +
                               " bytes needed at byte " + std::to_string(position) + ", " +
                               std::to_string(Remaining()) + " left");
}

}  // namespace varnok::serialization
