// The base of every message, and how a message class declares its type name.
//
//   class AuthLoginMessage : public BaseMessage {
//    public:
//     std::optional<std::string> userId;
//     std::optional<std::string> password;
//     VK_RECORD_DERIVED(AuthLoginMessage, BaseMessage, userId, password)
//     VK_BINARY_MESSAGE(AuthLoginMessage, "auth", "login")
//   };
//
// VK_BINARY_MESSAGE(Type, type [, subType [, context]]) follows the record declaration, last in
// the class body. The declaration belongs to its class alone: a class derived from a message class
// declares its own or cannot be sent. An intermediate class that is never sent (one adding
// `authToken`, say) declares only its record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "messaging/binary_message_attribute.h"
#include "messaging/message_class.h"
#include "serialization/record.h"

namespace VarnokGames::BinaryMessaging {

class BaseMessage : public varnok::serialization::Record {
 public:
  BaseMessage() = default;
  BaseMessage(std::optional<std::string> type, std::optional<std::string> subType)
      : type(std::move(type)), subType(std::move(subType)) {}

  const std::optional<std::string>& Type() const { return type; }
  const std::optional<std::string>& SubType() const { return subType; }
  // The correlation number; 0 means none.
  uint64_t MessageId() const { return msgId; }
  void SetType(std::optional<std::string> value) { type = std::move(value); }
  void SetSubType(std::optional<std::string> value) { subType = std::move(value); }
  void SetMessageId(uint64_t value) { msgId = value; }

  // The descriptor of the nearest class up from the actual one that declares a type name; this
  // one for a plain BaseMessage.
  virtual const MessageClass& GetMessageClass() const;

 private:
  std::optional<std::string> type;
  std::optional<std::string> subType;
  uint64_t msgId = 0;

  VK_RECORD(BaseMessage, type, subType, msgId)
};

}  // namespace VarnokGames::BinaryMessaging

#define VK_BINARY_MESSAGE(Type, ...)                                                        \
 public:                                                                                    \
  using VkMessageSelf = Type;                                                               \
  static const ::VarnokGames::BinaryMessaging::BinaryMessageAttribute&                      \
  DeclaredMessageAttribute() {                                                              \
    static const ::VarnokGames::BinaryMessaging::BinaryMessageAttribute attribute(          \
        __VA_ARGS__);                                                                       \
    return attribute;                                                                       \
  }                                                                                         \
  const ::VarnokGames::BinaryMessaging::MessageClass& GetMessageClass() const override {    \
    return ::VarnokGames::BinaryMessaging::MessageClass::Of<Type>();                        \
  }
