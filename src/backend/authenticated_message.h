// The base of the requests that need a login: they carry the token of the current login after
// their own fields and before the three base fields.
#pragma once

#include <optional>
#include <string>

#include "messaging/base_message.h"

namespace VarnokGames::Orbisk::Messages {

class AuthenticatedMessage : public BinaryMessaging::BaseMessage {
 public:
  // Never sent itself: only its derived classes declare a type name.
  virtual ~AuthenticatedMessage() = 0;

  std::optional<std::string> authToken;

  VK_RECORD_DERIVED(AuthenticatedMessage, BinaryMessaging::BaseMessage, authToken)
};

inline AuthenticatedMessage::~AuthenticatedMessage() = default;

}  // namespace VarnokGames::Orbisk::Messages
