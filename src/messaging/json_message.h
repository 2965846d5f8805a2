// The carrier of the JSON framing: a message's type and the Base64 text of its bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace VarnokGames::BinaryMessaging {

class JSONMessage {
 public:
  JSONMessage() = default;
  // Stores the Base64 text of the bytes.
  JSONMessage(std::string type, std::span<const uint8_t> payload);
  JSONMessage(std::string type, std::string payloadBase64);

  const std::string& Type() const { return t; }
  const std::string& PayloadString() const { return p; }
  // The payload text decoded; text that is not canonical Base64 is an error.
  std::vector<uint8_t> Payload() const;

 private:
  std::string t;
  std::string p;
};

}  // namespace VarnokGames::BinaryMessaging
