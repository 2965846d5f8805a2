// The crash test's save game: one partition that records the sequence number of every applied
// transaction, so that a state shows exactly which transactions it contains.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "gamedb/game_db_partition.h"
#include "gamedb/game_db_transaction.h"

namespace varnok::gamedb::crash {

class Journal : public GameDBPartition {
 public:
  static constexpr std::string_view PartitionName = "Journal";
  std::vector<int64_t> sequence;
  VK_RECORD_DERIVED(Journal, GameDBPartition, sequence)
};

class RecordTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "Record";
  int64_t number = 0;

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext&) const override {
    return PartitionTypes<Journal>();
  }
  void Apply(const ITransactionContext&, IGameDB& db) const override {
    db.Get<Journal>().sequence.push_back(number);
  }
  VK_RECORD_DERIVED(RecordTransaction, GameDBTransaction, number)
};

inline std::vector<const GameDBType*> CrashTypes() {
  return {&GameDBType::Of<Journal>(), &GameDBType::Of<RecordTransaction>()};
}


}  // namespace varnok::gamedb::crash
