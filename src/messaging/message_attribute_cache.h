// The type name of each message class. Every class keeps its declaration in a static of its own,
// so the lookup has nothing to remember.
#pragma once

#include "messaging/binary_message_attribute.h"
#include "messaging/message_class.h"

namespace VarnokGames::BinaryMessaging {

class MessageAttributeCache {
 public:
  // The type name the class declares itself; a class without one is an error.
  const BinaryMessageAttribute& LookupMessageAttribute(const MessageClass& type) const;
};

}  // namespace VarnokGames::BinaryMessaging
