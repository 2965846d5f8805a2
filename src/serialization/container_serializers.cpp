/*
 * Holds the paths that the inline container templates call out to: counts not in the 8-bit form,
 * tokens of another kind, and repeated dictionary keys.
 */
#include "serialization/container_serializers.h"

namespace varnok::serialization::detail {

void ThrowNotContainer(int token, std::string_view deserializer) {
  ThrowNoDeserializer(deserializer, token);
}

size_t ReadWideContainerSize(ByteReader& in, int token, SerializationTokens family,
                             std::string_view deserializer, size_t minBytesEach) {
  if (!IsSizedForm(token, family)) {
    if (token == NullFormOf(family)) return 0;
    ThrowNotContainer(token, deserializer);
  }
  const size_t count = ReadSize(in, token, family, deserializer);
  // Has to come before the return, because callers pass the count straight to reserve().
  in.CheckCount(count, minBytesEach);
  return count;
}

void ThrowDuplicateKey(const ByteReader& in) {
  throw SerializationException("Duplicate dictionary key before byte " +
                               std::to_string(in.Position()));
}

}  // namespace varnok::serialization::detail
