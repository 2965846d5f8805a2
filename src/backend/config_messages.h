// The player's A/B group.
#pragma once

#include <optional>
#include <string>

#include "messaging/base_message.h"
#include "serialization/array.h"

namespace VarnokGames::Orbisk::Messages {

// Derives from BaseMessage and not AuthenticatedMessage, so it has no token field and
// ConfigAPI::GetABGroup can send it without one.
class ConfigGetABGroupMessage : public BinaryMessaging::BaseMessage {
  VK_RECORD_DERIVED(ConfigGetABGroupMessage, BinaryMessaging::BaseMessage)
  VK_BINARY_MESSAGE(ConfigGetABGroupMessage, "Config", "GetABGroup")
};

class ConfigGetABGroupResponse : public BinaryMessaging::BaseMessage {
 public:
  // Absent and empty both reach the caller: ConfigAPI::GetABGroup passes the reply on unchecked,
  // unlike UserAPI::LogIn with its token.
  std::optional<std::string> abGroup;
  // Null until set.
  std::optional<varnok::serialization::Array<std::string>> availableGroups;

  VK_RECORD_DERIVED(ConfigGetABGroupResponse, BinaryMessaging::BaseMessage, abGroup,
                    availableGroups)
  VK_BINARY_MESSAGE(ConfigGetABGroupResponse, "Config", "GetABGroupResponse")
};

}  // namespace VarnokGames::Orbisk::Messages
