// The transactions that change stored boosts: the four on the boosts of all towers, and the older
// per-tower boosts, which the game still applies when they arrive from an older save history.
// None of them merges.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamedb/game_db_transaction.h"
#include "savegame/item_types.h"
#include "savegame/towers.h"
#include "util/date_time.h"

namespace Tamsel::SaveGame::Transactions {

using varnok::boosts::GlobalBoostTypes;
using varnok::gamedb::GameDBTransaction;
using varnok::gamedb::GameDBType;
using varnok::gamedb::IGameDB;
using varnok::gamedb::ITransactionContext;

// Stores [startTime, startTime + duration] unless the type already has an entry, then uses
// `itemCount` items of `itemType` (none when it is 0).
class AddGlobalBoostTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "AddGlobalBoost";

  GlobalBoostTypes type = GlobalBoostTypes::Unknown;
  varnok::DateTime startTime;
  varnok::TimeSpan duration;
  varnok::balancing::ItemTypes itemType = varnok::balancing::ItemTypes::Unknown;
  int32_t itemCount = 0;

  AddGlobalBoostTransaction() = default;
  AddGlobalBoostTransaction(GlobalBoostTypes type, varnok::DateTime startTime,
                            varnok::TimeSpan duration,
                            varnok::balancing::ItemTypes itemType = varnok::balancing::ItemTypes::Unknown,
                            int32_t itemCount = 0)
      : type(type), startTime(startTime), duration(duration), itemType(itemType), itemCount(itemCount) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(AddGlobalBoostTransaction, GameDBTransaction, type, startTime, duration,
                    itemType, itemCount)
};

// Moves a stored entry's end later by `duration`, then uses the items as above.
class ExtendGlobalBoostTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "ExtendGlobalBoost";

  GlobalBoostTypes type = GlobalBoostTypes::Unknown;
  varnok::TimeSpan duration;
  varnok::balancing::ItemTypes itemType = varnok::balancing::ItemTypes::Unknown;
  int32_t itemCount = 0;

  ExtendGlobalBoostTransaction() = default;
  ExtendGlobalBoostTransaction(GlobalBoostTypes type, varnok::TimeSpan duration,
                               varnok::balancing::ItemTypes itemType, int32_t itemCount)
      : type(type), duration(duration), itemType(itemType), itemCount(itemCount) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(ExtendGlobalBoostTransaction, GameDBTransaction, type, duration, itemType,
                    itemCount)
};

// Moves a stored entry's start later by `duration`, never past its end.
class ReduceGlobalBoostTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "ReduceGlobalBoost";

  GlobalBoostTypes type = GlobalBoostTypes::Unknown;
  varnok::TimeSpan duration;

  ReduceGlobalBoostTransaction() = default;
  ReduceGlobalBoostTransaction(GlobalBoostTypes type, varnok::TimeSpan duration)
      : type(type), duration(duration) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(ReduceGlobalBoostTransaction, GameDBTransaction, type, duration)
};

class RemoveGlobalBoostTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "RemoveGlobalBoost";

  GlobalBoostTypes type = GlobalBoostTypes::Unknown;

  RemoveGlobalBoostTransaction() = default;
  explicit RemoveGlobalBoostTransaction(GlobalBoostTypes type) : type(type) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(RemoveGlobalBoostTransaction, GameDBTransaction, type)
};

// The per-tower boosts: the same entry rules in the tower's own boost map. Nothing reads them to
// compute income any more.
class AddTowerBoostTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "AddTowerBoost";

  std::optional<std::string> towerId;
  GlobalBoostTypes type = GlobalBoostTypes::Unknown;
  varnok::DateTime startTime;
  varnok::TimeSpan duration;

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(AddTowerBoostTransaction, GameDBTransaction, towerId, type, startTime,
                    duration)
};

class ReduceTowerBoostTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "ReduceTowerBoost";

  std::optional<std::string> towerId;
  GlobalBoostTypes type = GlobalBoostTypes::Unknown;
  varnok::TimeSpan duration;

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(ReduceTowerBoostTransaction, GameDBTransaction, towerId, type, duration)
};

class RemoveTowerBoostTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "RemoveTowerBoost";

  std::optional<std::string> towerId;
  GlobalBoostTypes type = GlobalBoostTypes::Unknown;

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(RemoveTowerBoostTransaction, GameDBTransaction, towerId, type)
};

// Moves the old double-income boost of "Tower_01" into the boosts of all towers as a
// `Boost_x2_Ad` of [time, time + duration]; a global entry already there keeps its times.
class MigrateTowerBoostTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "MigrateTowerBoost";

  varnok::TimeSpan duration;
  varnok::DateTime time;

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(MigrateTowerBoostTransaction, GameDBTransaction, duration, time)
};

// The eight boost transaction classes, for the database's registry.
std::vector<const GameDBType*> BoostTransactionTypes();

}  // namespace Tamsel::SaveGame::Transactions
