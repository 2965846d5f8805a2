#include "messaging/message_attribute_cache.h"

#include "messaging/binary_messaging_exception.h"

namespace VarnokGames::BinaryMessaging {

// A class carries at most one declaration by construction (a second VK_BINARY_MESSAGE in one class
// does not compile), so only a missing one is checked here.
const BinaryMessageAttribute& MessageAttributeCache::LookupMessageAttribute(
    const MessageClass& type) const {
  const BinaryMessageAttribute* attribute = type.DeclaredAttribute();
  if (!attribute) detail::ThrowNoMessageAttributes(type.FullName());
  return *attribute;
}

}  // namespace VarnokGames::BinaryMessaging
