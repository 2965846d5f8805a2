// Partitions and transactions of a tiny game for the database tests, and an in-memory IGameDB.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "gamedb/game_db.h"
#include "gamedb/game_db_exception.h"
#include "gamedb/game_db_helper.h"
#include "gamedb/game_db_partition.h"
#include "gamedb/game_db_transaction.h"
#include "serialization/ordered_map.h"

namespace varnok::gamedb::testing {

class Wallet : public GameDBPartition {
 public:
  static constexpr std::string_view PartitionName = "Wallet";
  double credits = 0;
  VK_RECORD_DERIVED(Wallet, GameDBPartition, credits)
};

class Floors : public GameDBPartition {
 public:
  static constexpr std::string_view PartitionName = "Floors";
  serialization::OrderedMap<int32_t, int32_t> levelByFloor;
  VK_RECORD_DERIVED(Floors, GameDBPartition, levelByFloor)
};

// Adds to the credits.
class EarnTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "Earn";
  double amount = 0;

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext&) const override {
    return PartitionTypes<Wallet>();
  }
  void Apply(const ITransactionContext&, IGameDB& db) const override {
    db.Get<Wallet>().credits += amount;
  }
  VK_RECORD_DERIVED(EarnTransaction, GameDBTransaction, amount)
};

// Sets a floor's level and pays for it; consecutive upgrades of one floor merge by paying the
// sum of their prices on the state before the first. A negative level refuses half-way.
class UpgradeTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "Upgrade";
  int32_t floor = 0;
  int32_t level = 0;
  double price = 0;

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext&) const override {
    return PartitionTypes<Floors, Wallet>();
  }
  void Apply(const ITransactionContext&, IGameDB& db) const override {
    db.Get<Floors>().levelByFloor[floor] = level;
    if (level < 0) throw InvalidStateException("No negative levels.");
    db.Get<Wallet>().credits -= price;
  }
  bool CanMerge() const override { return true; }
  bool MergeWith(const GameDBTransaction& open) override {
    const auto* previous = dynamic_cast<const UpgradeTransaction*>(&open);
    if (previous == nullptr || previous->floor != floor) return false;
    price += previous->price;
    return true;
  }
  VK_RECORD_DERIVED(UpgradeTransaction, GameDBTransaction, floor, level, price)
};

// Changes its partition and then refuses, as a transaction that fails half-way does.
class FailingTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "Failing";

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext&) const override {
    return PartitionTypes<Wallet>();
  }
  void Apply(const ITransactionContext&, IGameDB& db) const override {
    db.Get<Wallet>().credits = -1;
    throw InvalidStateException("Failing refuses to apply.");
  }
  VK_RECORD_DERIVED(FailingTransaction, GameDBTransaction)
};

// Declares one partition and touches another, and then refuses if told to.
class SneakyTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "Sneaky";
  bool refuse = false;

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext&) const override {
    return PartitionTypes<Wallet>();
  }
  void Apply(const ITransactionContext&, IGameDB& db) const override {
    db.Get<Wallet>().credits += 1;
    db.Get<Floors>().levelByFloor[99] = 1;
    if (refuse) throw InvalidStateException("Sneaky refuses to apply.");
  }
  VK_RECORD_DERIVED(SneakyTransaction, GameDBTransaction, refuse)
};

inline const std::vector<const GameDBType*>& TestTypes() {
  static const std::vector<const GameDBType*> types{
      &GameDBType::Of<Wallet>(),           &GameDBType::Of<Floors>(),
      &GameDBType::Of<EarnTransaction>(),  &GameDBType::Of<UpgradeTransaction>(),
      &GameDBType::Of<FailingTransaction>(), &GameDBType::Of<SneakyTransaction>()};
  return types;
}

// Partitions held in memory, created on first use, for tests of what works on any IGameDB.
class MemoryGameDB : public IGameDB {
 public:
  explicit MemoryGameDB(GameDBHelper& helper) : helper(helper) {}

  GameDBPartition& GetPartition(const GameDBType& type) override {
    auto& slot = partitions[helper.GetPartitionName(type)];
    if (!slot) {
      slot.reset(static_cast<GameDBPartition*>(type.Record().Create().release()));
    }
    return *slot;
  }
  GameDBPartition& GetPartitionByName(std::string_view name) override {
    const GameDBType* type = helper.GetPartitionType(name);
    if (type == nullptr) throw GameDBException("Unknown Partition " + std::string(name));
    return GetPartition(*type);
  }

 private:
  GameDBHelper& helper;
  std::map<std::string, std::unique_ptr<GameDBPartition>> partitions;
};

}  // namespace varnok::gamedb::testing
