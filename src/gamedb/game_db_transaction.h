// The base of every transaction, and the nameless EmptyTransaction that reads the base fields of
// any logged transaction. Each transaction class has a constructor without arguments, declares
// its registered name as `static constexpr std::string_view TransactionName` (see
// gamedb/game_db_type.h) and lists its own fields with VK_RECORD_DERIVED(Type, GameDBTransaction,
// ...), which puts them before the base fields.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gamedb/game_db.h"
#include "gamedb/game_db_type.h"
#include "gamedb/transaction_condition.h"
#include "gamedb/transaction_context.h"
#include "serialization/record.h"
#include "util/date_time.h"

namespace varnok::gamedb {

class GameDBTransaction : public serialization::Record {
 public:
  // The registered name; filled in from the registry when it is empty as the entry is logged.
  std::optional<std::string> transactionName;
  // When the database context accepted the transaction (UTC).
  DateTime ts;
  // Empty until the database context prepares the transaction.
  TransactionCondition condition;

  // The partitions that Apply reads or writes, in the order in which the condition is built.
  virtual std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const = 0;
  // Changes the needed partitions, using only this transaction's fields and the partitions'
  // state (never the clock), so that every replay gives the same result. May refuse with
  // InvalidStateException.
  virtual void Apply(const ITransactionContext& ctx, IGameDB& db) const = 0;
  // Whether the database context may keep this transaction open and merge later ones into it.
  virtual bool CanMerge() const { return false; }
  // Called on a newer transaction with the open one: true when this transaction, applied to the
  // state before `open`, gives the combined effect of both, so `open` can be dropped.
  virtual bool MergeWith(const GameDBTransaction& /*open*/) { return false; }
  // Read by the server only.
  virtual bool LogOnLiveSystem() const { return false; }

  VK_RECORD(GameDBTransaction, transactionName, ts, condition)
};

// No name, no fields, no partitions, no effect.
class EmptyTransaction final : public GameDBTransaction {
 public:
  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext&) const override {
    return {};
  }
  void Apply(const ITransactionContext&, IGameDB&) const override {}

  VK_RECORD_DERIVED(EmptyTransaction, GameDBTransaction)
};

}  // namespace varnok::gamedb
