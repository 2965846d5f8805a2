/*
 * Holds one user's partitions while transactions run on them: the serialized form as loaded, and
 * objects decoded from it on first access. Once a partition is decoded, its object is what counts
 * for access, versions, snapshots and encoding, and the loaded bytes serve only partitions that
 * are not decoded. Snapshots undo a failed transaction, and access tracking reports which
 * partitions one touched.
 */
#include "server/server_game_db.h"

#include <algorithm>

#include "gamedb/game_db_exception.h"
#include "serialization/serializer.h"

namespace varnok::server {
namespace {

std::unique_ptr<gamedb::GameDBPartition> decode(const gamedb::GameDBType& type,
                                                std::span<const uint8_t> bytes) {
  return serialization::Serializer::Deserialize<gamedb::GameDBPartition>(type.Record(), bytes);
}

}  // namespace

ServerGameDB::ServerGameDB(const gamedb::GameDBHelper& registry, StoredPartitions stored)
    : registry(registry), stored(std::move(stored)) {}

gamedb::GameDBPartition& ServerGameDB::GetPartition(const gamedb::GameDBType& type) {
  // Noted before the lookup, so a partition that an earlier transaction already decoded counts as
  // accessed too, once per tracking period.
  if (tracking && std::find(accessed.begin(), accessed.end(), &type) == accessed.end()) {
    accessed.push_back(&type);
  }
  auto found = live.find(&type);
  if (found != live.end()) return *found->second;

  const std::optional<std::string>& name = type.PartitionName();
  if (!name || registry.GetPartitionType(*name) != &type) {
    throw gamedb::GameDBException(type.TypeName() + " is not a registered Partition");
  }
  std::unique_ptr<gamedb::GameDBPartition> partition;
  if (const auto bytes = stored.find(*name); bytes != stored.end()) {
    partition = decode(type, bytes->second.bytes);
  } else {
    // The cast relies on the check above, which lets only registered partition types through.
    partition.reset(static_cast<gamedb::GameDBPartition*>(type.Record().Create().release()));
  }
  return *live.emplace(&type, std::move(partition)).first->second;
}

gamedb::GameDBPartition& ServerGameDB::GetPartitionByName(std::string_view name) {
  const gamedb::GameDBType* type = registry.GetPartitionType(name);
  if (type == nullptr) {
    throw gamedb::GameDBException("No Partition is registered under the name " + std::string(name));
  }
  return GetPartition(*type);
}

// The decoded object comes first because transactions may have moved its version past the loaded
// one. A partition not yet decoded is answered from the stored version and token without decoding
// it, and one never stored has a default version.
gamedb::GameDBVersion ServerGameDB::VersionOf(std::string_view name) const {
  if (const gamedb::GameDBType* type = registry.GetPartitionType(name)) {
    if (const auto found = live.find(type); found != live.end()) return found->second->v.Clone();
  }
  if (const auto found = stored.find(name); found != stored.end()) {
    return gamedb::GameDBVersion(found->second.version, found->second.token);
  }
  return gamedb::GameDBVersion();
}

ServerGameDB::Snapshot ServerGameDB::TakeSnapshot() const {
  Snapshot snapshot;
  for (const auto& [type, partition] : live) {
    snapshot.emplace(type, serialization::Serializer::Serialize(*partition));
  }
  return snapshot;
}

// Everything is decoded into a separate map first, so an exception leaves `live` as it was.
// Partitions first decoded after the snapshot drop out and are read from `stored` again when next
// needed. References handed out by GetPartition are invalid afterwards.
void ServerGameDB::Restore(const Snapshot& snapshot) {
  std::map<const gamedb::GameDBType*, std::unique_ptr<gamedb::GameDBPartition>> restored;
  for (const auto& [type, bytes] : snapshot) restored.emplace(type, decode(*type, bytes));
  live = std::move(restored);
}

void ServerGameDB::StartAccessTracking() {
  accessed.clear();
  tracking = true;
}

std::vector<const gamedb::GameDBType*> ServerGameDB::StopAccessTracking() {
  tracking = false;
  return std::exchange(accessed, {});
}

// Covers decoded partitions only, including those that were merely read; untouched ones are absent
// from the result. The name can be dereferenced because GetPartition admits no type without one.
StoredPartitions ServerGameDB::Encode() const {
  StoredPartitions encoded;
  for (const auto& [type, partition] : live) {
    encoded.emplace(*type->PartitionName(),
                    StoredPartition{partition->v.Version(), partition->v.UpdateToken(),
                                    serialization::Serializer::Serialize(*partition)});
  }
  return encoded;
}

}  // namespace varnok::server
