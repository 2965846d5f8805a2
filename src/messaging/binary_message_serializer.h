// Messages to bytes and back. The bytes are one root record of the binary serializer; the type
// name inside them picks the class to decode into, from the classes registered here. The JSON
// framing wraps the Base64 text of the bytes (simple_json_serializer.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "messaging/base_message.h"
#include "messaging/message_attribute_cache.h"
#include "messaging/message_class.h"
#include "messaging/message_type_resolver.h"

namespace VarnokGames::BinaryMessaging {

// Used by one connection from one thread at a time; takes no locks. Register before the first
// message goes out or comes in.
class BinaryMessageSerializer {
 public:
  // Registers ChunkedMessage.
  BinaryMessageSerializer();

  // Idempotent; refuses a class that is not a message, that declares no type name itself, or that
  // takes a (type, sub-type, context) another class holds.
  void RegisterMessage(const MessageClass& type);
  template <class T>
  void RegisterMessage() {
    RegisterMessage(MessageClass::Of<T>());
  }
  // Every class of the module that is a message, not abstract and not BaseMessage itself.
  void RegisterMessages(const MessageModule& module);

  // Registers the message's class, stamps its declared type and sub-type into the message
  // (overwriting what was there) and encodes it.
  std::vector<uint8_t> Serialize(BaseMessage& message);
  // Decodes the type, sub-type and id first; bytes of an unregistered (type, sub-type, context)
  // come back as a plain BaseMessage with just those, registered ones as their class with every
  // field. Never null; errors of the binary serializer pass through.
  std::unique_ptr<BaseMessage> Deserialize(std::span<const uint8_t> bytes,
                                           const std::optional<std::string>& context);

  std::string SerializeToJSON(BaseMessage& message);
  // Null when the text holds no wrapper; a wrapper whose payload is not Base64 is an error.
  std::unique_ptr<BaseMessage> DeserializeFromJSON(std::string_view text,
                                                   const std::optional<std::string>& context);

 private:
  std::shared_ptr<MessageAttributeCache> attributes;
  MessageTypeResolver resolver;
};

}  // namespace VarnokGames::BinaryMessaging
