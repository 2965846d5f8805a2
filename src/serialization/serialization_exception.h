// The one error type of the serializer: every failed write or read raises it with a fixed message.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

namespace varnok::serialization {

class SerializationException : public std::runtime_error {
 public:
  explicit SerializationException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace varnok::serialization

namespace varnok::serialization::detail {

// The failures that several kind serializers share, thrown from one place each.

// "No " + deserializer + " for token " + token name + " available."
[[noreturn]] void ThrowNoDeserializer(std::string_view deserializer, int token);
// A value that the declared type cannot hold.
[[noreturn]] void ThrowCannotConvert(std::string_view value, int token,
                                     const std::type_info& declared);

// Reading into a declared record class that cannot be constructed.
[[noreturn]] void ThrowAbstract(const std::string& fullName);

}  // namespace varnok::serialization::detail
