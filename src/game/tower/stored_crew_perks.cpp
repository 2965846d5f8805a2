/*
 * Supplies a function that looks up a ship's crew perks whenever it is called, from the towers
 * passed to it, so it holds no state.
 */
#include "game/tower/stored_crew_perks.h"

#include "game/crew/crew_member_boost_helper.h"

namespace varnok::game {

CrewPerkSums StoredCrewPerks() {
  return [](const Tamsel::SaveGame::DB::Towers& towers, const std::string& tower, int32_t floorId,
            int32_t shipIdx) {
    const auto sums =
        crewmember::CrewMemberBoostHelper::GetShipPerks(towers, tower, floorId, shipIdx);
    // Filled by position: the order must match ShipPerks' fields.
    return ShipPerks{sums.bonusLevel, sums.income, sums.offlineIncome, sums.duration,
                     sums.extraLootChance};
  };
}

}  // namespace varnok::game
