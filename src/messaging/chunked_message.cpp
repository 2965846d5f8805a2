/*
 * Cuts encoded bytes into numbered slices that carry the same identifier and total, so that each
 * one tells a receiver where it belongs.
 */
#include "messaging/chunked_message.h"

#include <algorithm>
#include <limits>

#include "engine/platform/crypto.h"
#include "messaging/binary_messaging_exception.h"

namespace VarnokGames::BinaryMessaging {

std::vector<ChunkedMessage> ChunkedMessage::FromByteArray(std::span<const uint8_t> bytes,
                                                          size_t chunkSize) {
  if (chunkSize == 0) throw BinaryMessagingException("Chunk size must be at least 1");
  // Rounds up without adding to the size first, which could overflow: 10 bytes in slices of 4 give
  // 2 + 1 = 3 chunks.
  const size_t count = bytes.size() / chunkSize + (bytes.size() % chunkSize != 0 ? 1 : 0);
  // The index and the count travel as int32_t, so a larger count would not survive the casts
  // below.
  if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    throw BinaryMessagingException("Too many chunks: " + std::to_string(count));
  }
  const std::string guid = varnok::engine::NewGuidText();
  std::vector<ChunkedMessage> chunks(count);
  for (size_t i = 0; i < count; ++i) {
    // For 10 bytes in slices of 4, the last slice starts at 8 and takes min(4, 2) = 2 bytes.
    const auto slice = bytes.subspan(i * chunkSize, std::min(chunkSize, bytes.size() - i * chunkSize));
    ChunkedMessage& chunk = chunks[i];
    chunk.guid = guid;
    chunk.chunkId = static_cast<int32_t>(i);
    chunk.chunkCount = static_cast<int32_t>(count);
    chunk.data.assign(slice.begin(), slice.end());
  }
  return chunks;
}

}  // namespace VarnokGames::BinaryMessaging
