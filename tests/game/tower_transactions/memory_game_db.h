// The save-game partitions held in memory, created on first use, and the bytes of all of them:
// enough to apply tower transactions and compare what they leave behind.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/tower/transactions/tower_transactions.h"
#include "gamedb/game_db.h"
#include "gamedb/game_db_exception.h"
#include "gamedb/game_db_helper.h"
#include "savegame/inventory.h"
#include "savegame/statistics.h"
#include "savegame/towers.h"
#include "serialization/serializer.h"

namespace Tamsel::SaveGame::Transactions::testing {

class MemoryGameDB : public varnok::gamedb::IGameDB {
 public:
  MemoryGameDB() {
    helper.RegisterPartition(GameDBType::Of<DB::Towers>());
    helper.RegisterPartition(GameDBType::Of<DB::Inventory>());
    helper.RegisterPartition(GameDBType::Of<DB::Statistics>());
    for (const GameDBType* type : TowerTransactionTypes()) helper.RegisterTransaction(*type);
  }

  varnok::gamedb::GameDBPartition& GetPartition(const GameDBType& type) override {
    const std::string name = helper.GetPartitionName(type);
    obtained.push_back(name);
    auto& slot = partitions[name];
    if (!slot) {
      slot.reset(static_cast<varnok::gamedb::GameDBPartition*>(type.Record().Create().release()));
    }
    return *slot;
  }
  varnok::gamedb::GameDBPartition& GetPartitionByName(std::string_view name) override {
    const GameDBType* type = helper.GetPartitionType(name);
    if (type == nullptr) {
      throw varnok::gamedb::GameDBException("Unknown Partition " + std::string(name));
    }
    return GetPartition(*type);
  }

  // Every partition created so far, by name, as bytes.
  std::map<std::string, std::vector<uint8_t>> Bytes() const {
    std::map<std::string, std::vector<uint8_t>> bytes;
    for (const auto& [name, partition] : partitions) {
      bytes[name] = varnok::serialization::Serializer::Serialize(*partition);
    }
    return bytes;
  }

  varnok::gamedb::GameDBHelper helper;
  // The names of the partitions asked for, in order, with repeats.
  std::vector<std::string> obtained;

 private:
  std::map<std::string, std::unique_ptr<varnok::gamedb::GameDBPartition>> partitions;
};

}  // namespace Tamsel::SaveGame::Transactions::testing
