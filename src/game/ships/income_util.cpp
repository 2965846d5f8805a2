/*
 * Adds up credits per second ship by ship, then applies the tower-wide factors once to the sum.
 * Crewed ships get their rate from ShipHelper, which in turn calls back here for the VIP ship's
 * income with the VIP doubling switched off.
 */
#include "game/ships/income_util.h"

#include "game/ships/ship_helper.h"

namespace varnok::game {

double IncomeUtil::getTowerIncomePerSecond(const balancing::TowerBalancing* tower,
                                           const Tamsel::SaveGame::DB::Towers& towers,
                                           bool ignorePilots, bool ignoreVipShip,
                                           const EarningModifiers& modifiers) {
  if (tower == nullptr) return 0;
  double sum = 0;
  for (int32_t f = 1; f <= tower->FloorCount(); ++f) {
    const auto* floor = tower->GetFloor(f);
    if (floor == nullptr) continue;
    const auto& stored = ShipHelper::StoredFloor(towers, tower->id, f);
    const auto* entry = floor->GetBalancing(stored.Level());
    // A stored level without a balancing entry leaves the whole floor out.
    if (entry == nullptr) continue;
    for (int32_t i = 0; i < floor->MaxShipCount(); ++i) {
      if (!stored.HasBoughtShip(i)) continue;
      if (stored.HasAssignedCrewMember(i)) {
        sum += ShipHelper::GetShipIncomePerSecond(*tower, towers, f, i, modifiers);
      } else if (ignorePilots && entry->productionTime > 0) {
        // No perks or speed factors apply without a crew: a rate of 30 over 10 seconds counts as
        // 3. The time check above avoids a division by zero.
        sum += entry->productionRate / entry->productionTime;
      }
    }
  }
  sum = BoostedTowerCredits(sum, modifiers.towerCreditsFactor);
  // The doubling covers the boosted sum: 100 with a factor of 1.5 becomes 150, then 300.
  if (!ignoreVipShip && modifiers.vipShip) return sum + sum;
  return sum;
}

double IncomeUtil::GetIncomePerSecond(
    const std::vector<const balancing::TowerBalancing*>& towerList,
    const Tamsel::SaveGame::DB::Towers& towers, bool ignorePilots, bool ignoreVipShip,
    const EarningModifiers& modifiers) {
  double sum = 0;
  for (const auto* tower : towerList) {
    sum += getTowerIncomePerSecond(tower, towers, ignorePilots, ignoreVipShip, modifiers);
  }
  return sum;
}

}  // namespace varnok::game
