#include "serialization/container_serializers.h"

namespace varnok::serialization::detail {

void ThrowNotContainer(int token, std::string_view deserializer) {
  ThrowNoDeserializer(deserializer, token);
}

void ThrowDuplicateKey(const ByteReader& in) {
  throw SerializationException("Duplicate dictionary key before byte " +
                               std::to_string(in.Position()));
}

}  // namespace varnok::serialization::detail
