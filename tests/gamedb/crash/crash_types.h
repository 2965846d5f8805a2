// The crash tests' save game: three partitions named like the game's, each recording the numbers
// of the transactions applied to it, so that a state shows exactly which transactions it holds.
// Transaction n touches the partitions of MaskOf(n); every fourth block of four numbers is
// mergeable, so merge windows open and close between kills too.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "gamedb/game_db_partition.h"
#include "gamedb/game_db_transaction.h"

namespace varnok::gamedb::crash {

class Journal : public GameDBPartition {
 public:
  std::vector<int64_t> sequence;
  VK_RECORD_DERIVED(Journal, GameDBPartition, sequence)
};

class Statistics : public Journal {
 public:
  static constexpr std::string_view PartitionName = "Statistics";
  VK_RECORD_DERIVED(Statistics, Journal)
};

class Towers : public Journal {
 public:
  static constexpr std::string_view PartitionName = "Towers";
  VK_RECORD_DERIVED(Towers, Journal)
};

class Inventory : public Journal {
 public:
  static constexpr std::string_view PartitionName = "Inventory";
  VK_RECORD_DERIVED(Inventory, Journal)
};

constexpr int StatisticsBit = 1;
constexpr int TowersBit = 2;
constexpr int InventoryBit = 4;

// Numbers in one block of four that merge share their partitions.
inline bool Merges(int64_t number) { return (number / 4) % 4 == 0; }

inline int MaskOf(int64_t number) {
  const auto key = static_cast<uint64_t>(Merges(number) ? number / 4 : number);
  return static_cast<int>((key * 2654435761u) % 7) + 1;
}

class RecordTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "Record";
  // The numbers this transaction records: its own, after those of the ones merged into it.
  std::vector<int64_t> numbers;
  int32_t mask = 0;

  static std::shared_ptr<RecordTransaction> Numbered(int64_t number) {
    auto transaction = std::make_shared<RecordTransaction>();
    transaction->numbers = {number};
    transaction->mask = MaskOf(number);
    return transaction;
  }

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext&) const override {
    std::vector<const GameDBType*> types;
    if (mask & StatisticsBit) types.push_back(&GameDBType::Of<Statistics>());
    if (mask & TowersBit) types.push_back(&GameDBType::Of<Towers>());
    if (mask & InventoryBit) types.push_back(&GameDBType::Of<Inventory>());
    return types;
  }
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override {
    for (const GameDBType* type : NeededPartitions(ctx)) {
      auto& journal = static_cast<Journal&>(db.GetPartition(*type));
      journal.sequence.insert(journal.sequence.end(), numbers.begin(), numbers.end());
    }
  }
  bool CanMerge() const override { return Merges(numbers.back()); }
  bool MergeWith(const GameDBTransaction& open) override {
    const auto& previous = static_cast<const RecordTransaction&>(open);
    if (!CanMerge() || previous.mask != mask || previous.numbers.back() / 4 != numbers.back() / 4) {
      return false;
    }
    numbers.insert(numbers.begin(), previous.numbers.begin(), previous.numbers.end());
    return true;
  }
  VK_RECORD_DERIVED(RecordTransaction, GameDBTransaction, numbers, mask)
};

inline std::vector<const GameDBType*> CrashTypes() {
  return {&GameDBType::Of<Statistics>(), &GameDBType::Of<Towers>(), &GameDBType::Of<Inventory>(),
          &GameDBType::Of<RecordTransaction>()};
}

}  // namespace varnok::gamedb::crash
