/*
 * Collects chunks into one set per identifier and decodes the joined bytes once a set is full.
 * Each arriving chunk first triggers the removal of expired sets, then is checked against the
 * limits, and only then changes any state. No timer runs here, so an expired set stays open until
 * the next chunk of any identifier arrives.
 */
#include "messaging/chunked_message_resolver.h"

namespace VarnokGames::BinaryMessaging {
namespace {

// Identifiers come from the peer; a log line shows no more of one than a real identifier has.
std::string shown(const std::optional<std::string>& guid) {
  if (!guid) return "(none)";
  constexpr size_t limit = 36;
  return guid->size() <= limit ? *guid : guid->substr(0, limit) + "...";
}

}  // namespace

ChunkedMessageResolver::ChunkedMessageResolver(BinaryMessageSerializer& serializer,
                                               std::optional<std::string> context,
                                               ChunkReassemblyLimits limits,
                                               const varnok::engine::IClock* clock)
    : serializer(serializer),
      context(std::move(context)),
      limits(limits),
      clock(clock),
      log(Logging::LogFactory::GetLogger("ChunkedMessageResolver")) {}

double ChunkedMessageResolver::now() const {
  return (clock ? *clock : varnok::engine::CurrentClock()).Monotonic();
}

void ChunkedMessageResolver::discardExpired(double time) {
  for (auto it = sets.begin(); it != sets.end();) {
    const ChunkSet& set = it->second;
    if (time - set.openedAt > limits.expirySeconds) {
      log->Warn("Discarded incomplete chunk set " + shown(it->first) + " with " +
                std::to_string(set.chunks.size()) + " of " + std::to_string(set.chunkCount) +
                " chunks after " + std::to_string(time - set.openedAt) + " s");
      // erase returns the next valid iterator, so only the other branch advances.
      it = sets.erase(it);
    } else {
      ++it;
    }
  }
}

// Checks run from the chunk alone to its set, and the later ones rely on the earlier: a null set
// means the chunk would open a new one, which is when the limit on open sets applies.
std::optional<std::string> ChunkedMessageResolver::violation(const ChunkedMessage& chunk,
                                                             const ChunkSet* set) const {
  if (!chunk.guid) return "no identifier";
  if (chunk.chunkCount < 1 || chunk.chunkCount > limits.maxChunkCount) {
    return "chunk count outside 1 to " + std::to_string(limits.maxChunkCount);
  }
  if (chunk.chunkId < 0 || chunk.chunkId >= chunk.chunkCount) return "index outside its set";
  if (!set) {
    if (sets.size() >= limits.maxOpenSets) {
      return "already " + std::to_string(sets.size()) + " incomplete sets open";
    }
    if (chunk.data.size() > limits.maxSetBytes) {
      return "set larger than " + std::to_string(limits.maxSetBytes) + " bytes";
    }
    return std::nullopt;
  }
  if (chunk.chunkCount != set->chunkCount) {
    return "chunk count differs from its set's " + std::to_string(set->chunkCount);
  }
  const auto replaced = set->chunks.find(chunk.chunkId);
  // A repeated index replaces its old data, so that size is left out: with 100 bytes held, 30 of
  // them at this index, 70 are kept.
  const size_t kept = set->bytes - (replaced == set->chunks.end() ? 0 : replaced->second.size());
  // Subtracting avoids an overflowing sum, and cannot wrap because a set's bytes never exceed the
  // limit.
  if (chunk.data.size() > limits.maxSetBytes - kept) {
    return "set larger than " + std::to_string(limits.maxSetBytes) + " bytes";
  }
  return std::nullopt;
}

void ChunkedMessageResolver::drop(const ChunkedMessage& chunk, const std::string& reason) const {
  log->Warn("Dropped chunk " + std::to_string(chunk.chunkId) + " of " +
            std::to_string(chunk.chunkCount) + " for " + shown(chunk.guid) + ": " + reason);
}

std::unique_ptr<BaseMessage> ChunkedMessageResolver::checkChunkedMessages(
    const ChunkedMessage& chunk) {
  const double time = now();
  // Expiring first frees places for new sets; a late chunk of an expired set then starts a fresh
  // one.
  discardExpired(time);

  const auto found = chunk.guid ? sets.find(*chunk.guid) : sets.end();
  ChunkSet* set = found == sets.end() ? nullptr : &found->second;
  // Must come before the set is created, so that a refused chunk leaves no empty set behind.
  if (const auto reason = violation(chunk, set)) {
    drop(chunk, *reason);
    return nullptr;
  }
  if (!set) set = &sets.emplace(*chunk.guid, ChunkSet{chunk.chunkCount, time}).first->second;

  std::vector<uint8_t>& slot = set->chunks[chunk.chunkId];
  // Uses the old size of the slot, so it has to run before the assign; a new slot is empty and
  // subtracts 0.
  set->bytes = set->bytes - slot.size() + chunk.data.size();
  slot.assign(chunk.data.begin(), chunk.data.end());
  // Indexes are distinct keys from 0 to chunkCount - 1, so as many entries as chunkCount means
  // none is missing. A set of one chunk completes at once.
  if (set->chunks.size() < static_cast<size_t>(set->chunkCount)) return nullptr;

  std::vector<uint8_t> whole;
  whole.reserve(set->bytes);
  // The map iterates in index order, which restores the byte order whatever order the chunks came
  // in.
  for (const auto& [index, data] : set->chunks) whole.insert(whole.end(), data.begin(), data.end());
  // Erased before decoding, so an exception from Deserialize cannot leave the finished set open.
  sets.erase(*chunk.guid);
  return serializer.Deserialize(whole, context);
}

}  // namespace VarnokGames::BinaryMessaging
