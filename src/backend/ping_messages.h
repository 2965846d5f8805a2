// Liveness probes of the server. The client registers them so that it can decode them, and
// neither sends nor awaits them.
#pragma once

#include <optional>
#include <string>

#include "messaging/base_message.h"
#include "util/date_time.h"

namespace VarnokGames::Orbisk::Messages {

class PingMessage : public BinaryMessaging::BaseMessage {
  VK_RECORD_DERIVED(PingMessage, BinaryMessaging::BaseMessage)
  VK_BINARY_MESSAGE(PingMessage, "ping", "ping")
};

class PongMessage : public BinaryMessaging::BaseMessage {
 public:
  varnok::DateTime ts;

  VK_RECORD_DERIVED(PongMessage, BinaryMessaging::BaseMessage, ts)
  VK_BINARY_MESSAGE(PongMessage, "ping", "pong")
};

class LongPingMessage : public BinaryMessaging::BaseMessage {
  VK_RECORD_DERIVED(LongPingMessage, BinaryMessaging::BaseMessage)
  VK_BINARY_MESSAGE(LongPingMessage, "ping", "longPing")
};

class LongPingResponse : public BinaryMessaging::BaseMessage {
 public:
  std::optional<std::string> text;

  VK_RECORD_DERIVED(LongPingResponse, BinaryMessaging::BaseMessage, text)
  VK_BINARY_MESSAGE(LongPingResponse, "ping", "longPingResponse")
};

}  // namespace VarnokGames::Orbisk::Messages
