// The save game as the game above the database uses it: initialisation, the statistics the boot
// reads, the bookkeeping transactions of the sessions, and the one way for scene controllers and
// views to apply a feature's transaction and read the partitions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/future.h"
#include "engine/platform/file_system.h"
#include "gamedb/game_db_context.h"
#include "gamedb/game_db_transaction.h"
#include "gamedb/game_db_type.h"
#include "savegame/game_state.h"
#include "util/date_time.h"

namespace Tamsel::SaveGame {

// What the boot and the sessions read of the statistics partition.
struct StatisticsView {
  int64_t version = 0;  // 0: never written (a fresh install)
  std::string vkid;
  varnok::DateTime sessionStart;
};

// What the game above the save game supplies: every partition and transaction class for the
// registry (the save game's own and those beside the features).
struct SaveGameSchema {
  std::vector<const varnok::gamedb::GameDBType*> types;
};

// The game state for the rules, together with what the boot and the sessions need.
class ISaveGame : public IGameState {
 public:
  virtual ~ISaveGame() = default;

  // Completes when the database is open; a failure also completes it (faulted), and a later
  // call tries again.
  virtual varnok::engine::Future<> Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  virtual void Stop() = 0;
  // Writes fail (a full or read-only disk) and are being tried again: what is played now is not
  // saved yet.
  virtual bool IsSaveFailing() const = 0;

  virtual StatisticsView Statistics() const = 0;

  // The database underneath, for the upload and the sync-down; none for a save game kept
  // elsewhere (tests).
  virtual varnok::gamedb::GameDBContext* Database() { return nullptr; }

  virtual void ApplyVarnokId(const std::string& vkid) = 0;
  virtual void ApplySessionStart(varnok::DateTime time) = 0;
  virtual void ApplySessionEnd(varnok::DateTime time, varnok::TimeSpan playTime,
                               double creditsBalance) = 0;
};

// The save game in the database: the statistics and the inventory partitions, changed only by
// transactions. Every applied transaction is also logged under the tag "GameDB".
class GameDBSaveGame final : public ISaveGame {
 public:
  // The partition files and the transaction log live directly in `directory`.
  GameDBSaveGame(varnok::engine::FileSystem& files, std::filesystem::path directory,
                 SaveGameSchema schema);

  varnok::engine::Future<> Initialize() override;
  bool IsInitialized() const override { return context->IsInitialized(); }
  void Stop() override { context->StopContext(); }
  bool IsSaveFailing() const override { return context->IsSaveFailing(); }

  StatisticsView Statistics() const override;

  void ApplyVarnokId(const std::string& vkid) override;
  void ApplySessionStart(varnok::DateTime time) override;
  void ApplySessionEnd(varnok::DateTime time, varnok::TimeSpan playTime,
                       double creditsBalance) override;

  const varnok::gamedb::GameDBPartition& Partition(const varnok::gamedb::GameDBType& type) override {
    return context->ReadPartition(type);
  }
  void ApplyTransaction(std::shared_ptr<varnok::gamedb::GameDBTransaction> transaction) override;

  varnok::gamedb::GameDBContext& Context() { return *context; }
  varnok::gamedb::GameDBContext* Database() override { return context.get(); }

 private:
  SaveGameSchema schema;
  std::unique_ptr<varnok::gamedb::GameDBContext> context;
};

}  // namespace Tamsel::SaveGame
