/*
 * Builds the messages of failures that several serializers share and throws them as
 * SerializationException, turning token numbers and C++ types into readable names first.
 */
#include "serialization/serialization_exception.h"

#include "engine/core/type_name.h"
#include "serialization/serialization_tokens.h"

namespace varnok::serialization::detail {

void ThrowNoDeserializer(std::string_view deserializer, int token) {
  // For deserializer "X" and token 30 the text is "No X for token String_null available."
  throw SerializationException("No " + std::string(deserializer) + " for token " +
                               TokenName(token) + " available.");
}

void ThrowCannotConvert(std::string_view value, int token, const std::type_info& declared) {
  throw SerializationException("Value " + std::string(value) + " of token " + TokenName(token) +
                               " does not fit type " + engine::DemangledName(declared));
}

void ThrowAbstract(const std::string& fullName) {
  throw SerializationException("Type " + fullName + " is abstract and cannot be constructed.");
}

}  // namespace varnok::serialization::detail
