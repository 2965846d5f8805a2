// The partition store: partitions loaded from their checked files on first use and held in
// memory, written back on request, with writes deferred while a transaction is being applied,
// in-memory snapshots for undoing, and tracking of which partitions a transaction touched.
//
// Partition P is stored under the checked-file name P + "_" + postfix (Towers_v6_A.dat, ...), its
// payload the partition serialized as a root record.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gamedb/game_db.h"
#include "gamedb/game_db_helper.h"
#include "gamedb/game_db_partition.h"
#include "gamedb/game_db_type.h"
#include "gamedb/game_db_version.h"
#include "gamedb/hashed_file_util.h"

namespace varnok::gamedb {

// The serialized bytes of partitions, keyed by partition type.
using FileGameDBSnapshot = std::map<const GameDBType*, std::vector<uint8_t>>;
// The serialized bytes of partitions, keyed by registered partition name (a server's copy).
using PartitionData = std::map<std::string, std::vector<uint8_t>, std::less<>>;

// Used from the main thread only; it has no locks.
class FileGameDB final : public IGameDB {
 public:
  FileGameDB(HashedFileUtil files, std::string postfix, GameDBHelper& gameDBHelper);

  // The checked-file name of the partition named `partitionName`.
  static std::string PartitionFileName(std::string_view partitionName, std::string_view postfix);

  // Loads the partition from copy A, else copy B, else creates it empty (version 0). An error
  // while reading a valid-looking payload passes to the caller; copy B is not tried then. A copy
  // that cannot be read, with no valid one beside it, is a GameDBException.
  GameDBPartition& GetPartition(const GameDBType& type) override;
  // A name that is not registered is a GameDBException.
  GameDBPartition& GetPartitionByName(std::string_view name) override;
  // The partition type registered under `name`; an unregistered name is a GameDBException.
  const GameDBType& PartitionType(std::string_view name) const;

  // The loaded partitions as they are at one moment, serialized for their files, so that the
  // writing may happen elsewhere (on a worker) while the partitions change on.
  struct SaveCut {
    struct Copy {
      const GameDBType* type;
      std::string fileName;  // the checked-file name
      std::vector<uint8_t> payload;
      GameDBVersion version;
    };
    std::vector<Copy> copies;  // in the order the partitions were first loaded
  };

  // Writes every loaded partition, in the order they were first loaded. With force false in
  // transaction mode nothing is written, the request is remembered for StopTransactionMode. A
  // failure stops the walk and leaves the persisted state as it was.
  void Save(bool force);
  // Written through HashedFileUtil::SaveSecure, copy after copy in order, on any thread.
  SaveCut CutForSave() const;
  // The cut's partitions are in the files now: their versions become the persisted state.
  void NotePersisted(const SaveCut& cut);

  // While on, Save(false) is deferred; stopping runs a deferred save at once. A failure of that
  // save is logged, not thrown: the files keep their previous content until the next save.
  void StartTransactionMode();
  void StopTransactionMode();

  // Every loaded partition, serialized.
  FileGameDBSnapshot CreateSnapshot() const;
  // The given partitions (loaded first where needed), serialized into `snapshot`, which then
  // holds exactly them; its buffers are reused, so a snapshot taken per transaction allocates
  // nothing once it has been taken a few times.
  void CreateSnapshot(std::span<const GameDBType* const> types, FileGameDBSnapshot& snapshot);
  // Replaces each loaded partition that the snapshot holds with a fresh copy read from it;
  // partitions loaded after the snapshot was taken keep their content. References to replaced
  // partitions dangle afterwards: fetch partitions again.
  void RevertToSnapshot(const FileGameDBSnapshot& snapshot);
  // Replaces all loaded partitions with those given; the persisted state is not changed, the
  // caller saves right after. On a bad entry nothing is replaced.
  void RevertToSnapshot(const PartitionData& serverData);

  // Records every partition fetched until stopped; stopping returns them in the order of their
  // first fetch and forgets them. With `before`, a partition that it lacks and `covered` does not
  // name is serialized into it at its first fetch, before the caller can change it: the snapshot
  // then covers whatever is touched, declared or not.
  void StartPartitionAccessTracking(FileGameDBSnapshot* before = nullptr,
                                    std::span<const GameDBType* const> covered = {});

  // Mirrors: a copy of a partition kept equal to it by applying every transaction to the copy
  // too, so that undoing a transaction needs no snapshot. A revert here drops the mirrors of the
  // partitions it replaces; whoever changes a partition in any other way drops its mirror.
  bool HasMirrors(std::span<const GameDBType* const> types) const;
  // Makes a mirror, from its bytes, of each given partition that lacks one.
  void BuildMirrors(std::span<const GameDBType* const> types);
  void DropMirrors(std::span<const GameDBType* const> types);
  // The mirrors as a database; a partition without one is refused with GameDBException.
  IGameDB& Mirrors() { return mirrorView; }
  // Puts each given partition's mirror in its place (what changed it failed); the partitions
  // have no mirror afterwards.
  void RestoreFromMirrors(std::span<const GameDBType* const> types);
  std::vector<const GameDBType*> StopPartitionAccessTracking();

  // Partition name to the version last loaded from or written to the files.
  VersionState GetPersistedState() const;
  // "[" + class name + ":" + version + ":" + token + "]" per loaded partition.
  std::string DebugString() const;

 private:
  struct CachedPartition {
    const GameDBType* type;
    std::unique_ptr<GameDBPartition> partition;
    std::unique_ptr<GameDBPartition> mirror;
  };

  class MirrorView final : public IGameDB {
   public:
    explicit MirrorView(FileGameDB& db) : db(db) {}
    GameDBPartition& GetPartition(const GameDBType& type) override;
    GameDBPartition& GetPartitionByName(std::string_view name) override;

   private:
    FileGameDB& db;
  };

  CachedPartition* findCached(const GameDBType& type);
  GameDBPartition& load(const GameDBType& type);
  static std::unique_ptr<GameDBPartition> read(const GameDBType& type,
                                               std::span<const uint8_t> bytes);

  std::vector<CachedPartition> partitionCache;  // in the order of first load
  std::map<const GameDBType*, GameDBVersion> persistedVersionState;
  HashedFileUtil files;
  std::string postfix;
  GameDBHelper& gameDBHelper;
  std::vector<const GameDBType*> accessedPartitions;
  FileGameDBSnapshot* trackedSnapshot = nullptr;
  std::span<const GameDBType* const> trackedCovered;
  MirrorView mirrorView{*this};
  bool trackPartitionAccess = false;
  bool isInTransaction = false;
  bool saveRequestDuringTransaction = false;
};

}  // namespace varnok::gamedb
