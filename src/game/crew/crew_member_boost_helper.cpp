#include "game/crew/crew_member_boost_helper.h"

namespace varnok::crewmember {

float CrewMemberBoostHelper::GetBoostPerShip(CrewMemberPerkTypes perkType,
                                             const Tamsel::SaveGame::DB::Towers& towers,
                                             const std::string& towerId, int32_t floorId,
                                             int32_t shipId) {
  const auto tower = towers.TowerLookup().find(towerId);
  if (tower == towers.TowerLookup().end()) return 0;
  const auto floor = tower->second.FloorLookup().find(floorId);
  if (floor == tower->second.FloorLookup().end()) return 0;
  float sum = 0;
  for (const std::string& id : floor->second.GetAssignedCrewMembers(shipId)) {
    const auto* member = tower->second.Crew().GetById(id);
    if (member != nullptr && member->HasPerk(perkType)) sum += member->GetPerkValue(perkType);
  }
  return sum;
}

ShipPerkSums CrewMemberBoostHelper::GetShipPerks(const Tamsel::SaveGame::DB::Towers& towers,
                                                 const std::string& towerId, int32_t floorId,
                                                 int32_t shipId) {
  const auto sum = [&](CrewMemberPerkTypes type) {
    return GetBoostPerShip(type, towers, towerId, floorId, shipId);
  };
  return ShipPerkSums{.bonusLevel = sum(CrewMemberPerkTypes::BonusLevel),
                      .income = sum(CrewMemberPerkTypes::Income),
                      .offlineIncome = sum(CrewMemberPerkTypes::OfflineIncome),
                      .duration = sum(CrewMemberPerkTypes::Duration),
                      .extraLootChance = sum(CrewMemberPerkTypes::ExtraLootChance)};
}

}  // namespace varnok::crewmember
