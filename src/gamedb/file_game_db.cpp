/*
 * Fetches go through GetPartition, which finds the partition in the cache or has load read or
 * create it, and during tracking notes it and may take its bytes before the caller can change it.
 * Serialized bytes serve for saving, snapshots and building mirrors, and read turns them back into
 * objects. A transaction can be undone in two ways: by reading snapshot bytes again or by moving
 * the mirrors into place. Saving is split into a cut, the writing and the noting of versions, so
 * that the persisted state changes only after the files have.
 */
#include "gamedb/file_game_db.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/category_logger.h"
#include "gamedb/game_db_exception.h"
#include "serialization/serializer.h"

namespace varnok::gamedb {
namespace {

const VarnokGames::Logging::ILogger& log() {
  static const auto logger = VarnokGames::Logging::LogFactory::GetLogger("GameDB");
  return *logger;
}

const GameDBType& partitionNamed(const GameDBHelper& helper, std::string_view name) {
  const GameDBType* type = helper.GetPartitionType(name);
  if (type == nullptr) {
    throw GameDBException("No Partition is registered under the name " + std::string(name));
  }
  return *type;
}

// The class name without its namespaces.
std::string_view shortName(const GameDBType& type) {
  const std::string& full = type.TypeName();
  const size_t colon = full.rfind(':');
  return colon == std::string::npos ? std::string_view(full)
                                    : std::string_view(full).substr(colon + 1);
}

}  // namespace

FileGameDB::FileGameDB(HashedFileUtil files, std::string postfix, GameDBHelper& gameDBHelper)
    : files(std::move(files)), postfix(std::move(postfix)), gameDBHelper(gameDBHelper) {}

GameDBPartition& FileGameDB::GetPartition(const GameDBType& type) {
  CachedPartition* cached = findCached(type);
  GameDBPartition& partition = cached != nullptr ? *cached->partition : load(type);
  // The list holds each type once, so only the first fetch while tracking can take bytes; a later
  // one would capture content the transaction has already changed.
  if (trackPartitionAccess && std::find(accessedPartitions.begin(), accessedPartitions.end(),
                                        &type) == accessedPartitions.end()) {
    accessedPartitions.push_back(&type);
    if (trackedSnapshot != nullptr && !trackedSnapshot->contains(&type) &&
        std::find(trackedCovered.begin(), trackedCovered.end(), &type) == trackedCovered.end()) {
      try {
        serialization::Serializer::SerializeInto(partition, (*trackedSnapshot)[&type]);
      } catch (...) {
        // The index operator above has already made the entry. Left in place, it would hold
        // incomplete bytes that a revert would try to read.
        trackedSnapshot->erase(&type);
        throw;
      }
    }
  }
  return partition;
}

GameDBPartition& FileGameDB::GetPartitionByName(std::string_view name) {
  return GetPartition(PartitionType(name));
}

const GameDBType& FileGameDB::PartitionType(std::string_view name) const {
  return partitionNamed(gameDBHelper, name);
}

void FileGameDB::Save(bool force) {
  if (!force && isInTransaction) {
    saveRequestDuringTransaction = true;
    return;
  }
  // Everything is serialized before the first file is written, so a partition that fails to
  // serialize leaves all files untouched.
  const SaveCut cut = CutForSave();
  for (const SaveCut::Copy& copy : cut.copies) files.SaveSecure(copy.fileName, copy.payload);
  // NotePersisted only adds or overwrites. Clearing first drops the versions of partitions that
  // are no longer loaded, and doing it after the loop keeps the old state if a write throws.
  persistedVersionState.clear();
  NotePersisted(cut);
}

FileGameDB::SaveCut FileGameDB::CutForSave() const {
  SaveCut cut;
  cut.copies.reserve(partitionCache.size());
  for (const CachedPartition& cached : partitionCache) {
    // The version is cloned together with the payload, so NotePersisted later records what the
    // file holds even if the partition has moved on since.
    cut.copies.push_back({cached.type,
                          PartitionFileName(gameDBHelper.GetPartitionName(*cached.type), postfix),
                          serialization::Serializer::Serialize(*cached.partition),
                          cached.partition->v.Clone()});
  }
  return cut;
}

void FileGameDB::NotePersisted(const SaveCut& cut) {
  for (const SaveCut::Copy& copy : cut.copies) {
    persistedVersionState.insert_or_assign(copy.type, copy.version.Clone());
  }
}

void FileGameDB::StartTransactionMode() { isInTransaction = true; }

void FileGameDB::StopTransactionMode() {
  // Must come before the save below, which would otherwise be deferred again.
  isInTransaction = false;
  if (!saveRequestDuringTransaction) return;
  // Cleared before the attempt, so a failed save does not leave a request behind for the end of
  // the next transaction.
  saveRequestDuringTransaction = false;
  // The transaction that ends here succeeded; a failed write must not be reported as its error.
  // The partitions stay in memory, every file holds a complete copy, old or new, and the next
  // save tries again.
  try {
    Save(false);
  } catch (const std::exception& error) {
    log().Error(std::string("Deferred save of Partitions failed: ") + error.what());
  }
}

FileGameDBSnapshot FileGameDB::CreateSnapshot() const {
  FileGameDBSnapshot snapshot;
  for (const CachedPartition& cached : partitionCache) {
    snapshot.emplace(cached.type, serialization::Serializer::Serialize(*cached.partition));
  }
  return snapshot;
}

void FileGameDB::CreateSnapshot(std::span<const GameDBType* const> types,
                                FileGameDBSnapshot& snapshot) {
  // Entries for other types go first, since a revert would also put those partitions back. The
  // remaining entries keep their buffers for SerializeInto to fill again.
  std::erase_if(snapshot, [&](const auto& entry) {
    return std::find(types.begin(), types.end(), entry.first) == types.end();
  });
  for (const GameDBType* type : types) {
    try {
      serialization::Serializer::SerializeInto(GetPartition(*type), snapshot[type]);
    } catch (...) {
      snapshot.erase(type);
      throw;
    }
  }
}

void FileGameDB::RevertToSnapshot(const FileGameDBSnapshot& snapshot) {
  for (CachedPartition& cached : partitionCache) {
    const auto bytes = snapshot.find(cached.type);
    // Not in the snapshot, so there is nothing to go back to; the partition and its mirror stay as
    // they are.
    if (bytes == snapshot.end()) continue;
    cached.partition = read(*cached.type, bytes->second);
    // The mirror belonged to the replaced content and may differ from what was just read.
    cached.mirror.reset();
  }
}

bool FileGameDB::HasMirrors(std::span<const GameDBType* const> types) const {
  return std::all_of(types.begin(), types.end(), [&](const GameDBType* type) {
    const auto found =
        std::find_if(partitionCache.begin(), partitionCache.end(),
                     [&](const CachedPartition& cached) { return cached.type == type; });
    // A partition that is not loaded counts as having no mirror, and an empty list gives true.
    return found != partitionCache.end() && found->mirror != nullptr;
  });
}

void FileGameDB::BuildMirrors(std::span<const GameDBType* const> types) {
  for (const GameDBType* type : types) {
    // Loads the partition if needed, so findCached cannot return null. The order matters also
    // because a load can move the cache entries.
    GetPartition(*type);
    CachedPartition& cached = *findCached(*type);
    if (cached.mirror) continue;
    // Going through the bytes gives an independent copy that shares no objects with the partition.
    cached.mirror = read(*type, serialization::Serializer::Serialize(*cached.partition));
  }
}

void FileGameDB::DropMirrors(std::span<const GameDBType* const> types) {
  for (const GameDBType* type : types) {
    if (CachedPartition* cached = findCached(*type)) cached->mirror.reset();
  }
}

void FileGameDB::RestoreFromMirrors(std::span<const GameDBType* const> types) {
  for (const GameDBType* type : types) {
    CachedPartition* cached = findCached(*type);
    if (cached == nullptr || !cached->mirror) {
      throw GameDBException("No mirror of Partition " + gameDBHelper.GetPartitionName(*type));
    }
    // The move leaves the mirror null and destroys the failed partition, so references to it
    // dangle. A type listed twice would throw at its second turn for lack of a mirror.
    cached->partition = std::move(cached->mirror);
  }
}

GameDBPartition& FileGameDB::MirrorView::GetPartition(const GameDBType& type) {
  CachedPartition* cached = db.findCached(type);
  // Looks only in the cache and loads nothing, because a partition just read from its file would
  // have no mirror either.
  if (cached == nullptr || !cached->mirror) {
    throw GameDBException("No mirror of Partition " + db.gameDBHelper.GetPartitionName(type));
  }
  return *cached->mirror;
}

GameDBPartition& FileGameDB::MirrorView::GetPartitionByName(std::string_view name) {
  return GetPartition(db.PartitionType(name));
}

void FileGameDB::RevertToSnapshot(const PartitionData& serverData) {
  // Built aside and swapped in at the end, so an unknown name or unreadable bytes throw while the
  // cache is still intact. The new entries have no mirrors and follow the name order of the map. A
  // partition that serverData lacks leaves the cache, and its next fetch loads it from its file
  // again.
  std::vector<CachedPartition> restored;
  for (const auto& [name, bytes] : serverData) {
    const GameDBType& type = partitionNamed(gameDBHelper, name);
    restored.push_back({&type, read(type, bytes)});
  }
  partitionCache = std::move(restored);
}

void FileGameDB::StartPartitionAccessTracking(FileGameDBSnapshot* before,
                                              std::span<const GameDBType* const> covered) {
  accessedPartitions.clear();
  // Both the snapshot and the array behind the span are only referred to, so the caller must keep
  // them alive until tracking stops.
  trackedSnapshot = before;
  trackedCovered = covered;
  trackPartitionAccess = true;
}

std::vector<const GameDBType*> FileGameDB::StopPartitionAccessTracking() {
  trackPartitionAccess = false;
  trackedSnapshot = nullptr;
  trackedCovered = {};
  return std::exchange(accessedPartitions, {});
}

VersionState FileGameDB::GetPersistedState() const {
  VersionState state;
  for (const auto& [type, version] : persistedVersionState) {
    state.emplace(gameDBHelper.GetPartitionName(*type), version.Clone());
  }
  return state;
}

std::string FileGameDB::DebugString() const {
  std::string text;
  for (const CachedPartition& cached : partitionCache) {
    const GameDBVersion& version = cached.partition->v;
    text += "[";
    text += shortName(*cached.type);
    // A class Towers at version 7 without a token gives [Towers:7:], keeping the second colon.
    text +=
        ":" + std::to_string(version.Version()) + ":" + version.UpdateToken().value_or("") + "]";
  }
  return text;
}

// The pointer leads into the vector and holds only until the next load or server revert. The
// partition itself sits behind a unique_ptr and keeps its address when the vector grows.
FileGameDB::CachedPartition* FileGameDB::findCached(const GameDBType& type) {
  const auto found =
      std::find_if(partitionCache.begin(), partitionCache.end(),
                   [&](const CachedPartition& cached) { return cached.type == &type; });
  return found == partitionCache.end() ? nullptr : &*found;
}

GameDBPartition& FileGameDB::load(const GameDBType& type) {
  const std::string name = gameDBHelper.GetPartitionName(type);
  std::unique_ptr<GameDBPartition> partition;
  if (const auto payload = files.LoadSecure(PartitionFileName(name, postfix))) {
    partition = read(type, *payload);
    log().Info("Loaded Partition: " + name +
               " with version: " + std::to_string(partition->v.Version()));
  } else {
    // Neither copy is valid; any that exists is damaged and goes aside before a new partition
    // can ever be written over it.
    const std::vector<std::filesystem::path> setAside =
        files.SetAsideCopies(PartitionFileName(name, postfix));
    // Empty when no file existed at all, as on a first start; that case is not logged as an error.
    if (!setAside.empty()) {
      std::string where;
      for (const auto& file : setAside) {
        where += (where.empty() ? "" : " and ") + file.filename().string();
      }
      log().Error("No copy of Partition " + name + " can be read; moved the damaged files to " +
                  where + ".");
    }
    log().Info("Creating new Partition: " + name);
    // Ownership passes from the created record to the partition pointer. The cast is unchecked, so
    // the type must describe a class derived from GameDBPartition.
    partition.reset(static_cast<GameDBPartition*>(type.Record().Create().release()));
  }
  // Also noted for a newly created partition, before any save has written it.
  persistedVersionState.insert_or_assign(&type, partition->v.Clone());
  // Added last, so if reading throws, the cache has no entry and the next fetch tries the files
  // again.
  partitionCache.push_back({&type, std::move(partition)});
  return *partitionCache.back().partition;
}

std::string FileGameDB::PartitionFileName(std::string_view partitionName,
                                          std::string_view postfix) {
  return std::string(partitionName) + "_" + std::string(postfix);
}

std::unique_ptr<GameDBPartition> FileGameDB::read(const GameDBType& type,
                                                  std::span<const uint8_t> bytes) {
  return serialization::Serializer::Deserialize<GameDBPartition>(type.Record(), bytes);
}

}  // namespace varnok::gamedb
