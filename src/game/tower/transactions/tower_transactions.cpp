/*
 * Writes the tower economy's changes into the stored game, one transaction class for each kind of
 * change. NeededPartitions names the partitions that the same class's Apply fetches with db.Get,
 * so the two have to be changed together. Apply computes no price or balance: it stores the
 * results that the transaction already carries, plus a few fixed starting values. Transactions
 * that carry a towerId look up their tower or floor first and write afterwards, so a missing
 * identifier throws before credits or floors are touched.
 */
#include "game/tower/transactions/tower_transactions.h"

#include "gamedb/game_db_exception.h"
#include "savegame/inventory.h"
#include "savegame/statistics.h"
#include "savegame/towers.h"

namespace Tamsel::SaveGame::Transactions {
namespace {

using DB::Inventory;
using DB::Statistics;
using DB::Towers;
using DB::TowersTowerFloor;
using varnok::balancing::CurrencyTypes;
using varnok::balancing::RewardType;
using varnok::gamedb::PartitionTypes;

// The tower every installation starts in.
constexpr std::string_view firstTowerId = "Tower_01";
// The research level a floor gets when it is claimed.
constexpr int32_t claimedResearchLevel = 10;

// Towers are stored by identifier, so a transaction without one has nowhere to apply; it refuses
// before it changes anything.
DB::TowersTower& towerOf(IGameDB& db, const GameDBTransaction& transaction,
                         const std::optional<std::string>& towerId) {
  if (!towerId) {
    throw varnok::gamedb::InvalidStateException(
        std::string(transaction.GetRecordType().FullName()) + " has no towerId.");
  }
  return db.Get<Towers>().GetTower(*towerId);
}

TowersTowerFloor& floorOf(IGameDB& db, const GameDBTransaction& transaction,
                          const std::optional<std::string>& towerId, int32_t floorId) {
  return towerOf(db, transaction, towerId).GetFloor(floorId);
}

// Passes on the resulting balance, not a difference. With a cost of 300 and a balance of 700 the
// store is given 700; the credit cost is not subtracted here, so the caller must have done that
// already.
void setCredits(IGameDB& db, double balance, varnok::DateTime time) {
  db.Get<Inventory>().currencies.SetCredits(balance, time);
}

}  // namespace

std::vector<const GameDBType*> InitGameTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Statistics, Towers>();
}

void InitGameTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  auto& meta = db.Get<Statistics>().meta;
  meta.SetFirstStart(firstStart);
  meta.SetInstallVersion(installVersion);
  meta.SetABGroup(abGroup);
  meta.SetPlatform(platform);
  // The tower is a constant here, so the lookup goes without towerOf and its check for a missing
  // identifier.
  auto& floor = db.Get<Towers>().GetTower(std::string(firstTowerId)).GetFloor(1);
  floor.SetClaimed();
  floor.SetLevel(1);
}

std::vector<const GameDBType*> UpgradeFloorTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Inventory, Towers>();
}

void UpgradeFloorTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  // Fetched before setCredits so that a missing towerId throws while the credits are still
  // unchanged; the other floor transactions keep the same order.
  auto& floor = floorOf(db, *this, towerId, floorId);
  setCredits(db, creditsBalance, timestamp);
  floor.SetLevel(upgradeLevel);
}

// Only compares and copies nothing from the older upgrade, because this one already carries the
// final level and balance. Upgrades to level 5 with balance 900 and then to level 6 with balance
// 700 end at 6 and 700 when only the second is applied. Another transaction type makes the cast
// null and refuses the merge.
bool UpgradeFloorTransaction::MergeWith(const GameDBTransaction& open) {
  const auto* upgrade = dynamic_cast<const UpgradeFloorTransaction*>(&open);
  return upgrade != nullptr && upgrade->towerId == towerId && upgrade->floorId == floorId;
}

std::vector<const GameDBType*> ClaimFloorTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Inventory, Towers>();
}

void ClaimFloorTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  auto& floor = floorOf(db, *this, towerId, floorId);
  setCredits(db, creditBalance, timestamp);
  // A claim sets the research level as well, so a claimed floor needs no separate
  // ResearchFloorTransaction to reach it.
  floor.SetResearchLevel(claimedResearchLevel);
  floor.SetClaimed();
  floor.SetLevel(1);
}

std::vector<const GameDBType*> ResearchFloorTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Inventory, Towers>();
}

void ResearchFloorTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  auto& floor = floorOf(db, *this, towerId, floorId);
  setCredits(db, creditBalance, timestamp);
  // Changes the research level alone; the floor's level and its claimed state stay as they are.
  floor.SetResearchLevel(level);
}

std::vector<const GameDBType*> BuyShipTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Towers, Inventory>();
}

void BuyShipTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  floorOf(db, *this, towerId, floorId).MarkShipBought(shipId);
  setCredits(db, creditsBalance, time);
}

std::vector<const GameDBType*> ClaimTowerTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Inventory, Towers>();
}

void ClaimTowerTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  // Claiming a tower means claiming its floor 1, which gets the same three values as in
  // ClaimFloorTransaction.
  auto& floor = floorOf(db, *this, towerId, 1);
  setCredits(db, creditBalance, timestamp);
  floor.SetLevel(1);
  floor.SetResearchLevel(claimedResearchLevel);
  floor.SetClaimed();
}

std::vector<const GameDBType*> LeaveTowerTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Towers>();
}

void LeaveTowerTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  auto& suspendState = towerOf(db, *this, towerId).SuspendState();
  suspendState.SetLeaveTime(timestamp);
  suspendState.SetPendingIdleReward();
  // Emptied before the loop because the loop touches only floors listed in progress. If floors 1
  // to 3 were stored and progress holds 1 and 2, the old entry of floor 3 would otherwise remain.
  suspendState.ClearFloors();
  for (const auto& [floorId, values] : progress) {
    suspendState.GetFloor(floorId).SetProgress(std::vector<float>(values.begin(), values.end()));
  }
}

std::vector<const GameDBType*> EnterTowerTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Inventory, Towers>();
}

void EnterTowerTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  auto& suspendState = towerOf(db, *this, towerId).SuspendState();
  setCredits(db, creditsBalance, timestamp);
  suspendState.ClearPendingIdleReward();
  // Unlike the credits, this is a relative change: the cost is taken off whatever is stored, so
  // applying the transaction twice would charge twice. The other results carry a cost of 0 and
  // skip it.
  if (result == VideoResult::Premium) db.Get<Inventory>().currencies.UseZuvizUvov(cost);
}

std::vector<const GameDBType*> SuspendTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Inventory>();
}

void SuspendTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  setCredits(db, creditsBalance, timestamp);
}

std::vector<const GameDBType*> PlayerLevelUpTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Inventory, Statistics>();
}

void PlayerLevelUpTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  // The level is acknowledged whatever the reward is. A reward of 50 credits, for example, matches
  // neither branch below, so only the level is stored.
  db.Get<Statistics>().player.SetAcknowledgedLevel(level);
  auto& inventory = db.Get<Inventory>();
  if (rewardType == RewardType::Item) {
    inventory.items.AddItem(item, amount);
  } else if (rewardType == RewardType::Currency && currency == CurrencyTypes::ZuvizUvov) {
    inventory.currencies.AddZuvizUvov(amount);
  }
}

// A transaction class added to this file needs an entry here too, since this list is what the
// registry is given.
std::vector<const GameDBType*> TowerTransactionTypes() {
  return {&GameDBType::Of<InitGameTransaction>(),      &GameDBType::Of<UpgradeFloorTransaction>(),
          &GameDBType::Of<ClaimFloorTransaction>(),    &GameDBType::Of<ResearchFloorTransaction>(),
          &GameDBType::Of<BuyShipTransaction>(),       &GameDBType::Of<ClaimTowerTransaction>(),
          &GameDBType::Of<LeaveTowerTransaction>(),    &GameDBType::Of<EnterTowerTransaction>(),
          &GameDBType::Of<SuspendTransaction>(),       &GameDBType::Of<PlayerLevelUpTransaction>()};
}

}  // namespace Tamsel::SaveGame::Transactions
