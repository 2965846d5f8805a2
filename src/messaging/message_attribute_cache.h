// The type name of each message class, looked up once per class and kept.
#pragma once

#include <unordered_map>

#include "messaging/binary_message_attribute.h"
#include "messaging/message_class.h"

namespace VarnokGames::BinaryMessaging {

class MessageAttributeCache {
 public:
  // The type name the class declares itself; a class without one is an error.
  const BinaryMessageAttribute& LookupMessageAttribute(const MessageClass& type);

 private:
  std::unordered_map<const MessageClass*, const BinaryMessageAttribute*> attributes;
};

}  // namespace VarnokGames::BinaryMessaging
