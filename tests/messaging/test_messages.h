// Message classes shared by the tests: a ping without fields, a login, an authenticated message
// with an intermediate class, an error without sub-type, and the misfits the registry refuses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "messaging/base_message.h"

namespace VarnokGames::BinaryMessaging::testing {

class PingMessage : public BaseMessage {
  VK_RECORD_DERIVED(PingMessage, BaseMessage)
  VK_BINARY_MESSAGE(PingMessage, "ping", "ping")
};

class AuthLoginMessage : public BaseMessage {
 public:
  std::optional<std::string> userId;
  std::optional<std::string> password;
  VK_RECORD_DERIVED(AuthLoginMessage, BaseMessage, userId, password)
  VK_BINARY_MESSAGE(AuthLoginMessage, "auth", "login")
};

// Never sent itself: it declares a record but no type name.
class AuthenticatedMessage : public BaseMessage {
 public:
  virtual ~AuthenticatedMessage() = 0;
  std::optional<std::string> authToken;
  VK_RECORD_DERIVED(AuthenticatedMessage, BaseMessage, authToken)
};
inline AuthenticatedMessage::~AuthenticatedMessage() = default;

class GetPartitionsMessage : public AuthenticatedMessage {
 public:
  std::optional<std::string> userId;
  std::vector<std::string> partitions;
  VK_RECORD_DERIVED(GetPartitionsMessage, AuthenticatedMessage, userId, partitions)
  VK_BINARY_MESSAGE(GetPartitionsMessage, "GameDB", "Get")
};

class ErrorMessage : public BaseMessage {
 public:
  int32_t errorCode = 0;
  std::optional<std::string> message;
  VK_RECORD_DERIVED(ErrorMessage, BaseMessage, errorCode, message)
  VK_BINARY_MESSAGE(ErrorMessage, "error")
};

// The same type name as AuthLoginMessage, told apart by context.
class AdminLoginMessage : public BaseMessage {
 public:
  std::optional<std::string> userId;
  VK_RECORD_DERIVED(AdminLoginMessage, BaseMessage, userId)
  VK_BINARY_MESSAGE(AdminLoginMessage, "auth", "login", "admin")
};

// A second class under the key of PingMessage.
class OtherPingMessage : public BaseMessage {
  VK_RECORD_DERIVED(OtherPingMessage, BaseMessage)
  VK_BINARY_MESSAGE(OtherPingMessage, "ping", "ping")
};

// A record of its own that inherits the ping's type name but declares none.
class LoudPingMessage : public PingMessage {
 public:
  int32_t volume = 0;
  VK_RECORD_DERIVED(LoudPingMessage, PingMessage, volume)
};

// A record that is no message at all.
struct PlainRecord : varnok::serialization::Record {
  int32_t value = 0;
  VK_RECORD(PlainRecord, value)
};

}  // namespace VarnokGames::BinaryMessaging::testing
