// The users' save games on the server: uploads replayed with the game's own transaction classes
// and confirmed by condition hash, downloads of partitions, and transactions the operators apply.
//
// An upload is checked item by item against the stored versions. A batch the server already
// applied (a lost reply) is recognised by its hashes and applies nothing again; a device behind
// the server's state is asked to take the server's state over (shouldSyncDB); a device ahead of
// it gets a conflict, because offering it the server's older state would be a downgrade.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/clock.h"
#include "gamedb/game_db_helper.h"
#include "gamedb/game_db_transaction.h"
#include "server/server_store.h"
#include "server/service_error.h"
#include "server/user_locks.h"

namespace varnok::server {

// The device's batch size is 10; a little more is accepted for margin.
inline constexpr size_t MaxUploadItems = 16;
// The device's log reader refuses longer entries, so no genuine item is longer.
inline constexpr size_t MaxUploadItemBytes = 1'048'576;
// A download asks for every partition of the game, which has three.
inline constexpr size_t MaxDownloadPartitions = 3;

struct UploadReply {
  std::optional<std::string> lastApplied;
  bool shouldSyncDB = false;
};

// Partition name to serialized partition.
using PartitionBytes = std::map<std::string, std::vector<uint8_t>, std::less<>>;

class SaveGameService {
 public:
  SaveGameService(ServerStore& store, const gamedb::GameDBHelper& registry, UserLocks& locks,
                  const engine::IClock& clock, bool liveEnvironment);

  // Replays the serialized transactions for the user, in order, and commits everything applied
  // in one commit before returning. Errors (400 malformed, 409 device ahead, 500 a failing
  // transaction) come after the items before them were committed.
  std::variant<UploadReply, ServiceError> ApplyUpload(const std::string& userId,
                                                      std::span<const std::vector<uint8_t>> items);

  // Every requested partition, a fresh one for a partition never stored. 400 for an unknown or
  // repeated name or too many names.
  std::variant<PartitionBytes, ServiceError> GetPartitions(const std::string& userId,
                                                           std::span<const std::string> names);

  // Prepares the transaction on the user's current state with new update tokens, applies it on
  // the server side and commits it. 404 for an unknown user; a transaction that refuses (or
  // fails) changes nothing and gives 409 (500).
  std::variant<std::string, ServiceError> ApplyServerTransaction(
      const std::string& userId, gamedb::GameDBTransaction& transaction);

  const gamedb::GameDBHelper& Registry() const { return registry; }

 private:
  ServerStore& store;
  const gamedb::GameDBHelper& registry;
  UserLocks& locks;
  const engine::IClock& clock;
  bool liveEnvironment;
};

}  // namespace varnok::server
