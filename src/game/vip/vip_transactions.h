// The daily VIP reward in the save game: deposited day by day, collected at once. Neither merges.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamedb/game_db_transaction.h"
#include "util/date_time.h"

namespace Tamsel::SaveGame::Transactions {

using varnok::gamedb::GameDBTransaction;
using varnok::gamedb::GameDBType;
using varnok::gamedb::IGameDB;
using varnok::gamedb::ITransactionContext;

// Adds `zuvizUvov` to the deposit of `productId` and records `time` as the moment up to which
// the daily rewards are deposited.
class DepositDailyVipRewardTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "DepositDailyVipReward";

  varnok::DateTime time;
  int32_t zuvizUvov = 0;
  std::optional<std::string> productId;

  DepositDailyVipRewardTransaction() = default;
  DepositDailyVipRewardTransaction(varnok::DateTime time, int32_t zuvizUvov, std::string productId)
      : time(time), zuvizUvov(zuvizUvov), productId(std::move(productId)) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(DepositDailyVipRewardTransaction, GameDBTransaction, time, zuvizUvov, productId)
};

// Removes the deposit of `productId` and adds `zuvizUvov` to the balance.
class WithdrawDailyVipRewardTransaction : public GameDBTransaction {
 public:
  static constexpr std::string_view TransactionName = "WithdrawDailyVipReward";

  int32_t zuvizUvov = 0;
  std::optional<std::string> productId;

  WithdrawDailyVipRewardTransaction() = default;
  WithdrawDailyVipRewardTransaction(int32_t zuvizUvov, std::string productId)
      : zuvizUvov(zuvizUvov), productId(std::move(productId)) {}

  std::vector<const GameDBType*> NeededPartitions(const ITransactionContext& ctx) const override;
  void Apply(const ITransactionContext& ctx, IGameDB& db) const override;

  VK_RECORD_DERIVED(WithdrawDailyVipRewardTransaction, GameDBTransaction, zuvizUvov, productId)
};

// The two VIP transaction classes, for the database's registry.
std::vector<const GameDBType*> VipTransactionTypes();

}  // namespace Tamsel::SaveGame::Transactions
