/*
 * Holds the out-of-line failure for oversized counts and the check that input opens with a record.
 */
#include "serialization/size_prefix.h"

#include <cstdint>
#include <string>

#include "serialization/serialization_exception.h"

namespace varnok::serialization::detail {

void ThrowCountTooLarge(SerializationTokens family, size_t count) {
  throw SerializationException("Count " + std::to_string(count) + " is too large for " +
                               TokenName(TokenValue(family)));
}

int ReadRootToken(ByteReader& in) {
  const int token = in.ReadToken();
  // Accepts tokens 43 to 45; CustomClass_null, 46, is refused because a root cannot be null.
  if (!IsSizedForm(token, SerializationTokens::CustomClass_32)) {
    throw SerializationException("Start Token is not Custom but: " + TokenName(token));
  }
  return token;
}

}  // namespace varnok::serialization::detail
