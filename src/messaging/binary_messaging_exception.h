// The error type of the message format: registry misuse, and texts or chunks that cannot be taken
// apart. Errors of the binary serializer pass through as they are.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace VarnokGames::BinaryMessaging {

class BinaryMessagingException : public std::runtime_error {
 public:
  explicit BinaryMessagingException(const std::string& message, std::exception_ptr inner = nullptr)
      : std::runtime_error(message), inner(std::move(inner)) {}

  // The error that caused this one, or null.
  const std::exception_ptr& Inner() const { return inner; }

 private:
  std::exception_ptr inner;
};

}  // namespace VarnokGames::BinaryMessaging

namespace VarnokGames::BinaryMessaging::detail {

// "BinaryMessage has no Message Attributes: " + the class's full name.
[[noreturn]] void ThrowNoMessageAttributes(const std::string& fullName);

}  // namespace VarnokGames::BinaryMessaging::detail
