/*
 * Spends credits on floors, ships and towers. The four purchases share one shape: refuse by
 * returning early, record price and resulting balance in a transaction, apply it to the save, then
 * lower the currency manager's credits by the same price. Price and balance are read once before
 * anything changes, so the check, the transaction and the deduction agree. Messages go out last,
 * when save and credits both show the purchase; claiming a tower only logs.
 */
#include "game/tower/economy/tower_actions.h"

#include <iomanip>
#include <memory>
#include <sstream>

#include "engine/core/logger.h"
#include "game/ships/ship_helper.h"
#include "game/tower/tower_messages.h"
#include "game/tower/tower_scope.h"
#include "game/tower/transactions/tower_transactions.h"
#include "savegame/towers.h"

namespace varnok::game {
namespace {

using namespace Tamsel::SaveGame::Transactions;
using Tamsel::SaveGame::DB::Towers;

// A floor that was never stored reads as unclaimed here, so callers need no null check and a
// refused action leaves no new entry in the save.
const Tamsel::SaveGame::DB::TowersTowerFloor& storedFloor(const TowerActionContext& context,
                                                          const balancing::TowerBalancing& tower,
                                                          int32_t floorId) {
  return ShipHelper::StoredFloor(context.saveGame.Get<Towers>(), tower.id, floorId);
}

const varnok::Logger log("TowerActions");

// The sink is optional, and calling an empty std::function would throw.
void track(const TowerActionContext& context, const std::string& name) {
  if (context.trackEvent) context.trackEvent(name);
}

// One line per purchase with its exact price, so a run's credits can be accounted for.
void logSpent(const std::string& what, double price) {
  std::ostringstream line;
  line << what << " for " << std::setprecision(17) << price << " credits";
  log.Info(line.str());
}

}  // namespace

// A floor missing from the balancing also counts as being at its maximum. A false result therefore
// promises that both the floor and its entry for level + 1 exist, which UpgradeFloor relies on
// when it dereferences them without a check.
bool IsAtMaxLevel(const balancing::TowerBalancing& tower, int32_t floorId, int32_t level) {
  const auto* floor = tower.GetFloor(floorId);
  return floor == nullptr || level >= tower.maxFloorLevel ||
         floor->GetBalancing(level + 1) == nullptr;
}

UpgradeResult UpgradeFloor(const TowerActionContext& context,
                           const balancing::TowerBalancing& tower, int32_t floorId) {
  const auto& stored = storedFloor(context, tower, floorId);
  // Copied before the transaction is applied, so level + 1 means the level being bought
  // throughout, even once the stored floor has changed.
  const int32_t level = stored.Level();
  // An unclaimed floor is claimed, not upgraded: its level 1 is the claim price.
  if (!stored.IsClaimed() || IsAtMaxLevel(tower, floorId, level)) return {};
  const auto* floor = tower.GetFloor(floorId);
  const double price = floor->GetBalancing(level + 1)->cost;
  const double credits = context.currency.Credits();
  // A price equal to the balance is accepted and leaves exactly 0 credits.
  if (price > credits) return {};

  auto transaction = std::make_shared<UpgradeFloorTransaction>(tower.id, floorId, level + 1);
  // The cost must be set before the apply, which moves the pointer away. The second argument is
  // the balance after the purchase: 100 credits and a price of 30 record 70.
  transaction->SetCost(price, credits - price, context.now);
  context.saveGame.ApplyTransaction(std::move(transaction));
  context.currency.ReduceCredits(price);
  logSpent("Upgraded floor " + std::to_string(floorId) + " to level " + std::to_string(level + 1), price);
  TowerScope::Publish(FloorUpgradeMessage{tower.id, floorId});

  UpgradeResult result{true, std::nullopt};
  int32_t minLevel = 0;
  int32_t maxLevel = 0;
  // Asked with the level before the upgrade. The milestone is complete when the level just bought
  // equals the upper bound: going from 9 to 10 with maxLevel at 10 reports it, while going from 8
  // to 9 does not.
  const auto type = floor->GetNextUnlock(level, minLevel, maxLevel);
  if (type != balancing::FloorUnlockType::None && level + 1 == maxLevel) {
    track(context, "UpgradeFloor/" + tower.id + "/" + std::to_string(floorId) + "/" +
                       std::to_string(level + 1));
    result.milestone = type;
  }
  return result;
}

bool ClaimFloor(const TowerActionContext& context, const balancing::TowerBalancing& tower,
                int32_t floorId) {
  const auto* floor = tower.GetFloor(floorId);
  // Claiming again would set a claimed floor back to level 1.
  if (floor == nullptr || storedFloor(context, tower, floorId).IsClaimed()) return false;
  const double price = floor->GetUpgradeCost(1);
  const double credits = context.currency.Credits();
  if (credits < price) return false;

  // The transaction carries no level: a claim starts the floor at level 1, whose cost was checked
  // above.
  auto transaction = std::make_shared<ClaimFloorTransaction>(tower.id, floorId);
  transaction->SetCost(price, credits - price, context.now);
  context.saveGame.ApplyTransaction(std::move(transaction));
  context.currency.ReduceCredits(price);
  logSpent("Claimed floor " + std::to_string(floorId), price);
  track(context, "UnlockFloor/" + tower.id + "/" + std::to_string(floorId));
  TowerScope::Publish(FloorResearchMessage{tower.id, floorId});
  TowerScope::Publish(FloorClaimMessage{tower.id, floorId});
  return true;
}

bool BuyShip(const TowerActionContext& context, const balancing::TowerBalancing& tower,
             int32_t floorId, int32_t shipIdx) {
  const auto* floor = tower.GetFloor(floorId);
  // The index is checked against the balancing before it is used to look up the stored ship, its
  // price or its unlock level.
  if (floor == nullptr || shipIdx < 0 || shipIdx >= floor->MaxShipCount()) return false;
  const auto& stored = storedFloor(context, tower, floorId);
  if (!stored.IsClaimed() || stored.HasBoughtShip(shipIdx)) return false;
  const double price = floor->GetPurchaseCostForShip(shipIdx);
  const double credits = context.currency.Credits();
  // Both limits are inclusive: exact credits are enough, and a ship that unlocks at level 10 can
  // be bought at level 10.
  if (price > credits || stored.Level() < floor->GetUnlockLevelForShip(shipIdx)) return false;

  auto transaction = std::make_shared<BuyShipTransaction>(tower.id, floorId, shipIdx);
  transaction->SetCost(price, credits - price, context.now);
  context.saveGame.ApplyTransaction(std::move(transaction));
  context.currency.ReduceCredits(price);
  logSpent("Bought ship " + std::to_string(shipIdx) + " of floor " + std::to_string(floorId), price);
  track(context, "UnlockShip/" + tower.id + "/" + std::to_string(floorId) + "/" +
                     std::to_string(shipIdx));
  // The floor's level is unchanged, but its upgrade message goes out as well, ahead of the one for
  // the ship.
  TowerScope::Publish(FloorUpgradeMessage{tower.id, floorId});
  TowerScope::Publish(ShipBoughtMessage{tower.id, floorId});
  return true;
}

bool ClaimTower(const TowerActionContext& context, const balancing::TowerBalancing& tower) {
  // A tower without an entry in the save gives null and counts as not claimed, so it can be
  // bought.
  const auto* stored = context.saveGame.Get<Towers>().FindTower(tower.id);
  if (stored != nullptr && stored->IsClaimed()) return false;
  const double price = tower.UnlockCost();
  const double credits = context.currency.Credits();
  if (price > credits) return false;

  auto transaction = std::make_shared<ClaimTowerTransaction>(tower.id);
  transaction->SetCost(price, credits - price, context.now);
  context.saveGame.ApplyTransaction(std::move(transaction));
  context.currency.ReduceCredits(price);
  logSpent("Claimed tower " + tower.id, price);
  return true;
}

}  // namespace varnok::game
