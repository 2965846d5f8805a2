#include "serialization/container_serializers.h"

namespace varnok::serialization::detail {

size_t ReadContainerSize(ByteReader& in, int token, SerializationTokens family,
                         std::string_view deserializer, size_t minBytesEach) {
  if (token == NullFormOf(family)) return 0;
  if (!IsSizedForm(token, family)) ThrowNoDeserializer(deserializer, token);
  const size_t count = ReadSize(in, token, family, deserializer);
  in.CheckCount(count, minBytesEach);
  return count;
}

void ThrowDuplicateKey(const ByteReader& in) {
  throw SerializationException("Duplicate dictionary key before byte " +
                               std::to_string(in.Position()));
}

}  // namespace varnok::serialization::detail
