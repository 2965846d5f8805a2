// What a ship earns beyond the balancing and the stored floors: its crew's perk sums, the premium
// boost amounts and the global boost factors of the moment. The formulas take them as an argument
// so that they hold the same for the running tower, the offline settlement and the tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "savegame/towers.h"

namespace varnok::game {

// The summed crew perks of one ship (32-bit, as the perks are stored).
struct ShipPerks {
  float bonusLevel = 0;
  float income = 0;
  float offlineIncome = 0;
  float duration = 0;  // below 0 shortens flights
  float extraLootChance = 0;
};

// The perk sums of ship `shipIdx` of floor `floorId` of tower `towerId`.
using CrewPerkSums = std::function<ShipPerks(const Tamsel::SaveGame::DB::Towers&,
                                             const std::string& towerId, int32_t floorId,
                                             int32_t shipIdx)>;

struct EarningModifiers {
  CrewPerkSums crewPerks;  // empty: no ship has perks
  // The premium boost amounts; 0 when absent.
  float premiumOnlineIncome = 0;
  float premiumOfflineIncome = 0;
  float premiumShipSpeed = 0;
  // The global ship-speed factor: below 0 it shortens flights.
  float globalShipSpeed = 0;
  // The global credits factor where it applies to tower credits (a tower is running); 1 elsewhere.
  float towerCreditsFactor = 1;
  // The VIP status or the VIP bonus ship is active: the VIP ship doubles a tower's income.
  bool vipShip = false;

  ShipPerks PerksOf(const Tamsel::SaveGame::DB::Towers& towers, const std::string& towerId,
                    int32_t floorId, int32_t shipIdx) const {
    return crewPerks ? crewPerks(towers, towerId, floorId, shipIdx) : ShipPerks{};
  }
};

// The credits boosted by the global credits factor when that is above 1, otherwise unchanged.
inline double BoostedTowerCredits(double credits, float creditsFactor) {
  return creditsFactor > 1 ? static_cast<double>(creditsFactor) * credits : credits;
}

}  // namespace varnok::game
