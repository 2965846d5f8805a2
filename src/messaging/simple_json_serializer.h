// The JSON framing's text: {"t":"<type>","p":"<Base64>"} with no white space, written by
// concatenation and found again by a linear scan, so untrusted text never meets a pattern engine.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "messaging/json_message.h"

namespace VarnokGames::BinaryMessaging {

class SimpleJsonSerializer {
 public:
  // No escaping: type names and Base64 text hold no quote or backslash.
  static std::string Serialize(const JSONMessage& message);
  // The first occurrence of the wrapper's shape in the text, with both values one or more
  // characters other than a double quote; nothing when the text holds none.
  static std::optional<JSONMessage> Deserialize(std::string_view text);
};

}  // namespace VarnokGames::BinaryMessaging
