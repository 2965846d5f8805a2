/*
 * Sums crew perk values for one ship by going from tower to floor to the ids in the ship's slots,
 * then resolving each id in the tower's crew. GetBoostPerShip collects a single perk type,
 * GetShipPerks five types in one walk. Both only read the towers and give zeros when the path
 * breaks off. A change to which members count has to be made in both, or their sums drift apart.
 */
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
    // Values keep their sign, so perks of -0.25 and 0.1 sum to about -0.15.
    if (member != nullptr && member->HasPerk(perkType)) sum += member->GetPerkValue(perkType);
  }
  return sum;
}

ShipPerkSums CrewMemberBoostHelper::GetShipPerks(const Tamsel::SaveGame::DB::Towers& towers,
                                                 const std::string& towerId, int32_t floorId,
                                                 int32_t shipId) {
  // One pass over the ship's members (the incomes read this for every ship in every frame), in
  // the order GetBoostPerShip sums them.
  ShipPerkSums sums;
  const auto tower = towers.TowerLookup().find(towerId);
  if (tower == towers.TowerLookup().end()) return sums;
  const auto floor = tower->second.FloorLookup().find(floorId);
  if (floor == tower->second.FloorLookup().end()) return sums;
  // Takes the sum by reference so that each call below adds to its own field. Nothing is cut to
  // whole numbers here; LevelBonus does that on the total.
  const auto add = [](const Tamsel::SaveGame::DB::TowersTowerCrewMember& member,
                      CrewMemberPerkTypes type, float& sum) {
    if (member.HasPerk(type)) sum += member.GetPerkValue(type);
  };
  const auto& ships = floor->second.AssignedCrewLookup();
  const auto ship = ships.find(shipId);
  if (ship == ships.end()) return sums;
  for (const auto& [slot, id] : ship->second) {
    // A slot entry may hold no id; it is passed over just like an id the crew does not know.
    const auto* member = id ? tower->second.Crew().GetById(*id) : nullptr;
    if (member == nullptr) continue;
    add(*member, CrewMemberPerkTypes::BonusLevel, sums.bonusLevel);
    add(*member, CrewMemberPerkTypes::Income, sums.income);
    add(*member, CrewMemberPerkTypes::OfflineIncome, sums.offlineIncome);
    add(*member, CrewMemberPerkTypes::Duration, sums.duration);
    add(*member, CrewMemberPerkTypes::ExtraLootChance, sums.extraLootChance);
  }
  return sums;
}

}  // namespace varnok::crewmember
