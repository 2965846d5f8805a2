/*
 * Keeps the payload as Base64 text: bytes are encoded on construction and decoded anew by each
 * Payload call, while ready-made text is stored as given, so malformed text shows up only on
 * decoding.
 */
#include "messaging/json_message.h"

#include "messaging/binary_messaging_exception.h"
#include "util/base64.h"

namespace VarnokGames::BinaryMessaging {

JSONMessage::JSONMessage(std::string type, std::span<const uint8_t> payload)
    : t(std::move(type)), p(varnok::EncodeBase64(payload)) {}

JSONMessage::JSONMessage(std::string type, std::string payloadBase64)
    : t(std::move(type)), p(std::move(payloadBase64)) {}

std::vector<uint8_t> JSONMessage::Payload() const {
  auto bytes = varnok::DecodeBase64(p);
  if (!bytes) throw BinaryMessagingException("Couldn't deserialize base64 : " + p);
  return std::move(*bytes);
}

}  // namespace VarnokGames::BinaryMessaging
