/*
 * Holds the player's towers as nested lookups: a tower by id, its floors by number, and on each
 * floor the crew ids by ship and slot. Crew members themselves live in the tower's crew, and
 * floors refer to them only by id, so questions about assignment must compare the two. GetTower
 * and GetFloor create a missing entry, while FindTower and FindFloor answer null. Totals are
 * computed from the lookups at each call.
 */
#include "savegame/towers.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/crypto.h"

namespace Tamsel::SaveGame::DB {

// Shortens a boost by moving its start forward while its end stays. A boost from 10:00 to 11:00
// reduced by 20 minutes starts at 10:20; reduced by 90 minutes it starts at 11:00, so the start
// never passes the end.
void TowersBoostsEntry::Reduce(varnok::TimeSpan span) {
  const varnok::DateTime reduced = start + span;
  start = reduced <= end ? reduced : end;
}

// Null when there is no boost of this type. The pointer leads into the lookup, so it must not be
// used after the entry is removed.
TowersBoostsEntry* TowersBoosts::GetBoost(GlobalBoostTypes type) {
  const auto found = lookup.find(type);
  return found == lookup.end() ? nullptr : &found->second;
}

const TowersBoostsEntry* TowersBoosts::GetBoost(GlobalBoostTypes type) const {
  const auto found = lookup.find(type);
  return found == lookup.end() ? nullptr : &found->second;
}

void TowersBoosts::AddBoost(GlobalBoostTypes type, varnok::DateTime time, varnok::TimeSpan span) {
  // Does nothing if the type already has an entry, even one whose end has passed; the old times
  // stay.
  lookup.try_emplace(type, type, time, time + span);
}

void TowersTowerFloor::MarkShipBought(int32_t shipId) {
  // Keeps each ship in the list once, however often it is marked.
  if (std::find(boughtShips.begin(), boughtShips.end(), shipId) == boughtShips.end()) {
    boughtShips.push_back(shipId);
  }
}

bool TowersTowerFloor::HasBoughtShip(int32_t shipId) const {
  if (!isClaimed) return false;
  // Ship 0 belongs to every claimed floor and need not be in the list. On an unclaimed floor no
  // ship counts as bought, whatever the list holds.
  if (shipId == 0) return true;
  return std::find(boughtShips.begin(), boughtShips.end(), shipId) != boughtShips.end();
}

void TowersTowerFloor::AssignCrewMember(int32_t shipId, int32_t slot, const std::string& id) {
  // Creates the ship's slots if needed and replaces whoever held the slot. Other slots are not
  // searched, so the same id can stand in two places unless the caller resigns it first.
  assignedCrewLookup[shipId].insert_or_assign(slot, std::optional<std::string>(id));
}

void TowersTowerFloor::ResignCrewMember(int32_t shipId, int32_t slot) {
  const auto ship = assignedCrewLookup.find(shipId);
  // The ship's entry stays even when its last slot is erased, so readers must accept a ship with
  // no slots.
  if (ship != assignedCrewLookup.end()) ship->second.erase(slot);
}

std::optional<std::string> TowersTowerFloor::GetAssignedCrewMember(int32_t shipId,
                                                                   int32_t slot) const {
  const auto ship = assignedCrewLookup.find(shipId);
  if (ship == assignedCrewLookup.end()) return std::nullopt;
  const auto entry = ship->second.find(slot);
  // A missing ship, a missing slot and a slot that stores null all give the same empty answer.
  return entry == ship->second.end() ? std::nullopt : entry->second;
}

std::vector<std::string> TowersTowerFloor::GetAssignedCrewMembers() const {
  std::vector<std::string> ids;
  for (const auto& [shipId, slots] : assignedCrewLookup) {
    for (const auto& [slot, id] : slots) {
      // A slot can hold null, which is not a crew member.
      if (id) ids.push_back(*id);
    }
  }
  return ids;
}

std::vector<std::string> TowersTowerFloor::GetAssignedCrewMembers(int32_t shipId) const {
  std::vector<std::string> ids;
  const auto ship = assignedCrewLookup.find(shipId);
  if (ship == assignedCrewLookup.end()) return ids;
  for (const auto& [slot, id] : ship->second) {
    if (id) ids.push_back(*id);
  }
  return ids;
}

bool TowersTowerFloor::HasAssignedCrewMember(int32_t shipId) const {
  // Read for every ship in every frame's income: no list is built.
  const auto ship = assignedCrewLookup.find(shipId);
  if (ship == assignedCrewLookup.end()) return false;
  return std::any_of(ship->second.begin(), ship->second.end(),
                     [](const auto& slot) { return slot.second.has_value(); });
}

// Makes a new id on every call. SetCrewMember uses the other constructor, with the id it was
// given, so that the member's id matches its map key.
TowersTowerCrewMember::TowersTowerCrewMember(std::string name, std::string characterId,
                                             int32_t tier, double purchaseCost,
                                             const PerkValues& perks)
    : TowersTowerCrewMember(varnok::engine::NewGuidText(), std::move(name), std::move(characterId),
                            tier, purchaseCost, perks) {}

TowersTowerCrewMember::TowersTowerCrewMember(std::string id, std::string name,
                                             std::string characterId, int32_t tier,
                                             double purchaseCost, const PerkValues& perks)
    : id(std::move(id)),
      name(std::move(name)),
      characterId(std::move(characterId)),
      tier(tier),
      purchaseCost(purchaseCost) {
  // The parameter hides the member of the same name, hence this->.
  for (const auto& [type, value] : perks) this->perks.emplace_back(type, value);
}

bool TowersTowerCrewMember::HasPerk(CrewMemberPerkTypes type) const {
  return std::any_of(perks.begin(), perks.end(),
                     [type](const TowersTowerCrewMemberPerk& perk) { return perk.Type() == type; });
}

// With several perks of one type the first counts. A missing perk gives 0, as does a perk of value
// 0; HasPerk tells them apart.
float TowersTowerCrewMember::GetPerkValue(CrewMemberPerkTypes type) const {
  for (const auto& perk : perks) {
    if (perk.Type() == type) return perk.Value();
  }
  return 0;
}

float TowersTowerCrewMember::GetPerkSortValue() const {
  float sum = 0;
  for (const auto& perk : perks) {
    // The absolute size counts, because a useful Duration perk is negative.
    const float size = std::fabs(perk.Value());
    // One whole level weighs as much as 10 %, which puts both kinds on one scale. Income 0.15,
    // Duration -0.1 and BonusLevel 2 give 0.15 + 0.1 + 0.2 = 0.45.
    sum += varnok::crewmember::CrewMemberPerkTypesExtension::isPercentage(perk.Type()) ? size : size * 0.1F;
  }
  return sum;
}

void TowersTowerCrew::SetCrewMember(const std::string& id, const std::string& name,
                                    const std::string& characterId, int32_t tier,
                                    double purchaseCost,
                                    const TowersTowerCrewMember::PerkValues& perks) {
  // Replaces a member with the same id completely; old perks are not merged with the new ones.
  lookup.insert_or_assign(id, TowersTowerCrewMember(id, name, characterId, tier, purchaseCost,
                                                    perks));
}

const TowersTowerCrewMember* TowersTowerCrew::GetById(const std::string& id) const {
  const auto found = lookup.find(id);
  return found == lookup.end() ? nullptr : &found->second;
}

std::vector<const TowersTowerCrewMember*> TowersTowerCrew::GetAllCrewMembers() const {
  std::vector<const TowersTowerCrewMember*> members;
  // The pointers lead into the lookup, so the list must not be kept beyond a change to the crew.
  for (const auto& [id, member] : lookup) members.push_back(&member);
  // Highest tier first, then the largest perk sum. The stable sort leaves equal members in lookup
  // order, so the list does not shift between calls.
  std::stable_sort(members.begin(), members.end(),
                   [](const TowersTowerCrewMember* a, const TowersTowerCrewMember* b) {
                     if (a->Tier() != b->Tier()) return a->Tier() > b->Tier();
                     return a->GetPerkSortValue() > b->GetPerkSortValue();
                   });
  return members;
}

void TowersTowerSuspendState::SetLeaveTime(varnok::DateTime time) {
  // An earlier time is ignored, so the latest leave time stays.
  if (time > leaveTime) leaveTime = time;
}

TowersTowerFloorSuspendState& TowersTowerSuspendState::GetFloor(int32_t floorId) {
  // The first argument is the key, the second goes to the constructor of a new floor. An existing
  // floor is left untouched.
  return floorLookup.try_emplace(floorId, floorId).first->second;
}

TowersTowerFloor& TowersTower::GetFloor(int32_t floorId) {
  return floorLookup.try_emplace(floorId, floorId).first->second;
}

const TowersTowerFloor* TowersTower::FindFloor(int32_t floorId) const {
  const auto found = floorLookup.find(floorId);
  return found != floorLookup.end() ? &found->second : nullptr;
}

int64_t TowersTower::UpgradeCount() const {
  int64_t count = 0;
  for (const auto& [id, floor] : floorLookup) {
    // Levels of unclaimed floors do not count: claimed floors at 3 and 5 beside an unclaimed one
    // at 2 give 8.
    if (floor.IsClaimed()) count += floor.Level();
  }
  return count;
}

bool TowersTower::IsClaimed() const {
  return std::any_of(floorLookup.begin(), floorLookup.end(),
                     [](const auto& entry) { return entry.second.IsClaimed(); });
}

// The highest floor with a level above 0, whereas GetHighestFloorId takes any stored floor. With
// floor 1 at level 4 and floor 2 at level 0 the answers are 1 and 2. Both give 0 when nothing
// fits.
int32_t TowersTower::HighestFloor() const {
  std::optional<int32_t> highest;
  for (const auto& [id, floor] : floorLookup) {
    if (floor.Level() > 0 && (!highest || id > *highest)) highest = id;
  }
  return highest.value_or(0);
}

int32_t TowersTower::GetHighestFloorId() const {
  std::optional<int32_t> highest;
  for (const auto& [id, floor] : floorLookup) {
    if (!highest || id > *highest) highest = id;
  }
  return highest.value_or(0);
}

// Collects the assigned ids of all floors, then keeps the crew members not among them, in the
// order of GetAllCrewMembers.
std::vector<const TowersTowerCrewMember*> TowersTower::GetUnassignedCrewMembers() const {
  std::vector<std::string> assigned;
  for (const auto& [id, floor] : floorLookup) {
    const auto ids = floor.GetAssignedCrewMembers();
    assigned.insert(assigned.end(), ids.begin(), ids.end());
  }
  std::vector<const TowersTowerCrewMember*> unassigned;
  for (const TowersTowerCrewMember* member : crew.GetAllCrewMembers()) {
    const bool isAssigned =
        member->Id() &&
        std::find(assigned.begin(), assigned.end(), *member->Id()) != assigned.end();
    if (!isAssigned) unassigned.push_back(member);
  }
  return unassigned;
}

TowersTower& Towers::GetTower(const std::string& id) {
  // Creates the tower if it is missing, so use FindTower for a mere look.
  return towerLookup.try_emplace(id, id).first->second;
}

const TowersTower* Towers::FindTower(const std::string& id) const {
  const auto found = towerLookup.find(id);
  return found != towerLookup.end() ? &found->second : nullptr;
}

std::vector<std::string> Towers::GetTowerIds() const {
  std::vector<std::string> ids;
  for (const auto& [id, tower] : towerLookup) ids.push_back(id);
  return ids;
}

int64_t Towers::UpgradeCount() const {
  int64_t count = 0;
  for (const auto& [id, tower] : towerLookup) count += tower.UpgradeCount();
  return count;
}

}  // namespace Tamsel::SaveGame::DB
