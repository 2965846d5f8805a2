// Puts the chunks of whole messages together again as they arrive, in any order and interleaved
// between identifiers. The counts and indexes come from the peer, so every set is bounded: a
// chunk that breaks a bound is dropped with a log line and leaves its set as it was, and a set that
// does not complete in time is discarded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/category_logger.h"
#include "engine/core/clock.h"
#include "messaging/base_message.h"
#include "messaging/binary_message_serializer.h"
#include "messaging/chunked_message.h"

namespace VarnokGames::BinaryMessaging {

struct ChunkReassemblyLimits {
  // Largest chunk count a set may announce.
  int32_t maxChunkCount = 16384;
  // Largest sum of the data of one set's chunks.
  size_t maxSetBytes = 32 * 1024 * 1024;
  // Sets kept incomplete at one time; a chunk that would open one more is dropped.
  size_t maxOpenSets = 16;
  // A set not complete this long after its first chunk is discarded.
  double expirySeconds = 300;
};

class ChunkedMessageResolver {
 public:
  // Times sets on `clock`, or on the engine's current clock when none is given.
  ChunkedMessageResolver(BinaryMessageSerializer& serializer, std::optional<std::string> context,
                         ChunkReassemblyLimits limits = {},
                         const varnok::engine::IClock* clock = nullptr);

  // The whole message, decoded with the serializer and context, once its last missing chunk came;
  // null before. A repeated index replaces the earlier chunk. The set is gone once complete, even
  // when its bytes fail to decode (that error passes on).
  std::unique_ptr<BaseMessage> checkChunkedMessages(const ChunkedMessage& chunk);

  size_t OpenSetCount() const { return sets.size(); }

 private:
  struct ChunkSet {
    int32_t chunkCount;
    double openedAt;
    size_t bytes = 0;
    std::map<int32_t, std::vector<uint8_t>> chunks;
  };

  double now() const;
  void discardExpired(double time);
  // Why the chunk cannot go into its set (or open one), or nothing when it can.
  std::optional<std::string> violation(const ChunkedMessage& chunk, const ChunkSet* set) const;
  void drop(const ChunkedMessage& chunk, const std::string& reason) const;

  BinaryMessageSerializer& serializer;
  std::optional<std::string> context;
  ChunkReassemblyLimits limits;
  const varnok::engine::IClock* clock;
  std::unique_ptr<Logging::ILogger> log;
  std::unordered_map<std::string, ChunkSet> sets;
};

}  // namespace VarnokGames::BinaryMessaging
