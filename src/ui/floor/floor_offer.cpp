/*
 * Turns the stored state of one floor and its balancing figures into a plain description, walking
 * the ships once and adding up the income on the way. It changes neither the save game nor the
 * credits.
 */
#include "ui/floor/floor_offer.h"

#include "game/ships/ship_helper.h"

namespace varnok::ui {

FloorOffer DescribeFloor(const balancing::TowerBalancing& tower,
                         const Tamsel::SaveGame::DB::Towers& towers, int32_t floorId, double credits,
                         const game::EarningModifiers& modifiers) {
  using game::ShipHelper;
  FloorOffer offer;
  const auto* floor = tower.GetFloor(floorId);
  if (floor == nullptr) return offer;
  const auto& stored = ShipHelper::StoredFloor(towers, tower.id, floorId);
  offer.level = stored.Level();
  const int32_t shipCount = floor->MaxShipCount();
  // The level is already set here, so a floor with 5 ships still reports it, with an empty ship
  // list.
  if (shipCount > MaxShipsOnPanel) return offer;
  for (int32_t i = 0; i < shipCount; ++i) {
    ShipOffer ship;
    ship.shipIdx = i;
    ship.bought = stored.HasBoughtShip(i);
    ship.unlockLevel = floor->GetUnlockLevelForShip(i);
    // A floor at exactly the unlock level counts as unlocked.
    ship.locked = stored.Level() < ship.unlockLevel;
    ship.price = floor->GetPurchaseCostForShip(i);
    ship.canBuy = !ship.bought && !ship.locked && ship.price <= credits;
    ship.delivery = ShipHelper::GetShipIncome(tower, towers, floorId, i, modifiers);
    ship.duration = ShipHelper::GetShipDuration(tower, towers, floorId, i, modifiers);
    for (int32_t seat = 0; seat < CrewSeatsPerShip; ++seat) {
      ship.seats.push_back(stored.GetAssignedCrewMember(i, seat));
      if (ship.seats.back()) ship.noPilot = false;
    }
    if (ship.bought) {
      // One crewed and one uncrewed bought ship give both an income and the warning; the caller
      // chooses which to show.
      if (stored.HasAssignedCrewMember(i)) {
        offer.incomePerSecond += ShipHelper::GetShipIncomePerSecond(tower, towers, floorId, i, modifiers);
      } else {
        offer.noPilotWarning = true;
      }
    }
    offer.ships.push_back(std::move(ship));
  }
  return offer;
}

}  // namespace varnok::ui
