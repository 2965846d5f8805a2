/*
 * Applies the two steps of the daily reward to the partitions: a deposit raises the amount kept
 * under a product id and stamps its check date, a withdrawal clears that amount and credits the
 * balance. NeededPartitions has to name each partition that Apply touches, so the two change
 * together.
 */
#include "game/vip/vip_transactions.h"

#include "gamedb/game_db_exception.h"
#include "savegame/inventory.h"
#include "savegame/statistics.h"

namespace Tamsel::SaveGame::Transactions {
namespace {

using DB::Inventory;
using DB::Statistics;
using varnok::gamedb::PartitionTypes;

// The deposit is kept under the product id; without one there is nowhere to keep it.
const std::string& productOf(const GameDBTransaction& transaction,
                             const std::optional<std::string>& productId) {
  if (!productId) {
    throw varnok::gamedb::InvalidStateException(
        std::string(transaction.GetRecordType().FullName()) + " has no productId.");
  }
  return *productId;
}

}  // namespace

std::vector<const GameDBType*> DepositDailyVipRewardTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Inventory, Statistics>();
}

void DepositDailyVipRewardTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  // Resolved before anything is written, so a missing id throws with both partitions unchanged.
  const std::string& id = productOf(*this, productId);
  db.Get<Inventory>().currencies.DepositDailyReward(id, zuvizUvov);
  // Without the new date the next update would deposit the same days again.
  db.Get<Statistics>().vip.SetLastDailyRewardCheck(id, time);
}

std::vector<const GameDBType*> WithdrawDailyVipRewardTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Inventory>();
}

void WithdrawDailyVipRewardTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  auto& currencies = db.Get<Inventory>().currencies;
  currencies.WithdrawDailyReward(productOf(*this, productId));
  // Credits the amount the transaction carries, not one read from the deposit; CollectVipDeposits
  // fills it with the stored amount.
  currencies.AddZuvizUvov(zuvizUvov);
}

std::vector<const GameDBType*> VipTransactionTypes() {
  return {&GameDBType::Of<DepositDailyVipRewardTransaction>(),
          &GameDBType::Of<WithdrawDailyVipRewardTransaction>()};
}

}  // namespace Tamsel::SaveGame::Transactions
