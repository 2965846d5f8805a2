/*
 * Builds the error for a class without message attributes, putting the class's name in its text.
 */
#include "messaging/binary_messaging_exception.h"

namespace VarnokGames::BinaryMessaging::detail {

void ThrowNoMessageAttributes(const std::string& fullName) {
  throw BinaryMessagingException("BinaryMessage has no Message Attributes: " + fullName);
}

}  // namespace VarnokGames::BinaryMessaging::detail
