// One user's partitions in memory while the server applies transactions to them: read from the
// stored bytes, created empty when never stored (version 0, as on the device), with the snapshot
// that undoes a failed transaction and the access tracking that the device also logs.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gamedb/game_db.h"
#include "gamedb/game_db_helper.h"
#include "gamedb/game_db_version.h"
#include "server/server_store.h"

namespace varnok::server {

using StoredPartitions = std::map<std::string, StoredPartition, std::less<>>;

class ServerGameDB final : public gamedb::IGameDB {
 public:
  // `stored` holds the user's partitions as the store gave them; decoding happens on first use.
  ServerGameDB(const gamedb::GameDBHelper& registry, StoredPartitions stored);

  gamedb::GameDBPartition& GetPartition(const gamedb::GameDBType& type) override;
  // An unregistered name is a GameDBException.
  gamedb::GameDBPartition& GetPartitionByName(std::string_view name) override;

  // The partition's version without decoding a stored partition: (0, null) when never stored.
  gamedb::GameDBVersion VersionOf(std::string_view name) const;

  // The partitions in use, serialized; Restore puts them back and forgets those created since.
  using Snapshot = std::map<const gamedb::GameDBType*, std::vector<uint8_t>>;
  Snapshot TakeSnapshot() const;
  void Restore(const Snapshot& snapshot);

  void StartAccessTracking();
  // The partitions fetched since tracking started, in the order of their first fetch.
  std::vector<const gamedb::GameDBType*> StopAccessTracking();

  // Every partition decoded so far, serialized with its version, to be written back.
  StoredPartitions Encode() const;

 private:
  const gamedb::GameDBHelper& registry;
  StoredPartitions stored;
  std::map<const gamedb::GameDBType*, std::unique_ptr<gamedb::GameDBPartition>> live;
  std::vector<const gamedb::GameDBType*> accessed;
  bool tracking = false;
};

}  // namespace varnok::server
