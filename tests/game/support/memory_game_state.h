// The game state held in memory, with the game's whole catalogue registered: transactions apply
// at once, and one that raises leaves the partitions as they were, as the database context does.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/save_schema/game_save_schema.h"
#include "gamedb/game_db.h"
#include "gamedb/game_db_helper.h"
#include "savegame/game_state.h"
#include "serialization/serializer.h"

namespace varnok::game::testing {

class MemoryGameState final : public Tamsel::SaveGame::IGameState {
 public:
  const gamedb::GameDBPartition& Partition(const gamedb::GameDBType& type) override {
    return db.GetPartition(type);
  }

  void ApplyTransaction(std::shared_ptr<gamedb::GameDBTransaction> transaction) override {
    std::map<std::string, std::vector<uint8_t>> before;
    for (const auto& [name, partition] : db.partitions)
      before[name] = serialization::Serializer::Serialize(*partition);
    try {
      transaction->Apply(context, db);
    } catch (...) {
      db.partitions.clear();
      for (const auto& [name, bytes] : before) {
        const gamedb::GameDBType& type = *db.helper.GetPartitionType(name);
        db.partitions[name] =
            serialization::Serializer::Deserialize<gamedb::GameDBPartition>(type.Record(), bytes);
      }
      throw;
    }
    applied.push_back(transaction);
  }

  // Changes a partition directly, to set up a test.
  template <class T>
  T& Edit() {
    return db.Get<T>();
  }

  // Every transaction applied, in order.
  std::vector<std::shared_ptr<gamedb::GameDBTransaction>> applied;

 private:
  struct Partitions final : gamedb::IGameDB {
    Partitions() { helper.RegisterAssembly(GameDBTypes()); }

    gamedb::GameDBPartition& GetPartition(const gamedb::GameDBType& type) override {
      const std::string name = helper.GetPartitionName(type);
      auto& slot = partitions[name];
      if (!slot) slot.reset(static_cast<gamedb::GameDBPartition*>(type.Record().Create().release()));
      return *slot;
    }
    gamedb::GameDBPartition& GetPartitionByName(std::string_view name) override {
      return GetPartition(*helper.GetPartitionType(name));
    }

    gamedb::GameDBHelper helper;
    std::map<std::string, std::unique_ptr<gamedb::GameDBPartition>> partitions;
  };

  Partitions db;
  gamedb::ClientTransactionContext context;
};

}  // namespace varnok::game::testing
