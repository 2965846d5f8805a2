// One slice of a large message's encoded bytes, sent as a message of its own. The receiver puts
// the slices of one identifier together again (ChunkedMessageResolver).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "messaging/base_message.h"
#include "serialization/array.h"

namespace VarnokGames::BinaryMessaging {

class ChunkedMessage : public BaseMessage {
 public:
  // Shared by every chunk of one whole message: a random identifier in its 36-character text form.
  std::optional<std::string> guid;
  int32_t chunkId = 0;
  int32_t chunkCount = 0;
  varnok::serialization::Array<uint8_t> data;

  // The bytes cut into slices of `chunkSize` (the last one shorter), all under one new identifier;
  // no chunks for no bytes. A chunk size of 0 is refused.
  static std::vector<ChunkedMessage> FromByteArray(std::span<const uint8_t> bytes,
                                                   size_t chunkSize);

  VK_RECORD_DERIVED(ChunkedMessage, BaseMessage, guid, chunkId, chunkCount, data)
  VK_BINARY_MESSAGE(ChunkedMessage, "binaryMessage", "chunk")
};

}  // namespace VarnokGames::BinaryMessaging
