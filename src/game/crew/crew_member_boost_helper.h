// The perks aboard one ship, summed over everyone in its slots: the numbers the ship and income
// formulas read.
#pragma once

#include <cstdint>
#include <string>

#include "savegame/crew_member_perk_types.h"
#include "savegame/towers.h"

namespace varnok::crewmember {

// The five perk sums of one ship.
struct ShipPerkSums {
  float bonusLevel = 0;       // B: levels added to the floor level for the balancing lookup
  float income = 0;           // I: online income × (1 + I)
  float offlineIncome = 0;    // O: offline income × (1 + O)
  float duration = 0;         // D: flight time × (1 + D); below zero shortens flights
  float extraLootChance = 0;  // X: the chance of a critical delivery

  // The whole levels of B, cut towards zero: a sum of 1.9 raises the level by 1.
  int32_t LevelBonus() const { return static_cast<int32_t>(bonusLevel); }

  bool operator==(const ShipPerkSums&) const = default;
};

struct CrewMemberBoostHelper {
  // The summed value of one perk type over the members assigned to any slot of that ship. 0 when
  // the tower or the floor is not stored; ids missing from the tower crew are skipped, and members
  // on other ships of the floor do not count.
  static float GetBoostPerShip(CrewMemberPerkTypes perkType,
                               const Tamsel::SaveGame::DB::Towers& towers,
                               const std::string& towerId, int32_t floorId, int32_t shipId);
  // All five sums at once.
  static ShipPerkSums GetShipPerks(const Tamsel::SaveGame::DB::Towers& towers,
                                   const std::string& towerId, int32_t floorId, int32_t shipId);
};

}  // namespace varnok::crewmember
