/*
 * Picks exactly one button for each tower, from its stored claim and the credits.
 */
#include "ui/map/map_offer.h"

namespace varnok::ui {

MapEntryOffer DescribeMapEntry(const balancing::TowerBalancing& tower, const Tamsel::SaveGame::DB::Towers& towers,
                               const std::string& currentTowerId, double credits) {
  MapEntryOffer offer;
  offer.current = tower.id == currentTowerId;
  const auto* stored = towers.FindTower(tower.id);
  offer.claimed = stored != nullptr && stored->IsClaimed();
  offer.price = tower.UnlockCost();
  offer.enter = offer.claimed;
  // Credits equal to the price suffice: at a price of 500, 500 opens the claim and 499 keeps it
  // locked.
  offer.lockedClaim = !offer.claimed && credits < offer.price;
  offer.claim = !offer.claimed && !offer.lockedClaim;
  return offer;
}

}  // namespace varnok::ui
