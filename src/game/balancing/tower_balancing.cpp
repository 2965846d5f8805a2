/*
 * Looks up floors, templates and towers in the authored lists and hands out pointers to them, null
 * when nothing matches. A tower's unlock price follows its link to the previous tower and reads
 * one of that tower's floors.
 */
#include "game/balancing/tower_balancing.h"

#include <algorithm>
#include <unordered_set>

namespace varnok::balancing {

const FloorBalancing* TowerBalancing::GetFloor(int32_t id) const {
  if (id < 1 || id > FloorCount()) return nullptr;
  return floors[static_cast<size_t>(id - 1)];
}

double TowerBalancing::UnlockCost() const {
  if (unlockBalancing.isFree || unlockBalancing.previousTower == nullptr) return 0;
  // GetFloor gives null for a number out of range and also for an empty slot, so the result is
  // tested before use.
  const FloorBalancing* floor = unlockBalancing.previousTower->GetFloor(unlockBalancing.costLevel);
  return floor != nullptr ? floor->GetUnlockUpgradeCost() : 0;
}

const FloorTemplate* TowerBalancing::GetFloorTemplate(int32_t dockCount) const {
  const auto& templates = views.floorTemplates;
  const auto found = std::find_if(templates.begin(), templates.end(), [&](const FloorTemplate& t) {
    return t.dockCount == dockCount;
  });
  return found != templates.end() ? &*found : nullptr;
}

const TowerBalancing* TowersList::GetById(std::string_view id) const {
  for (const TowerBalancing* tower : towers)
    if (tower != nullptr && tower->id == id) return tower;
  return nullptr;
}

std::vector<const TowerBalancing*> TowersList::AllTowers() const {
  std::vector<const TowerBalancing*> all;
  // The set holds views of the towers' own id strings, which must stay unchanged during the loop.
  std::unordered_set<std::string_view> seen;
  for (const TowerBalancing* tower : towers)
    if (tower != nullptr && seen.insert(tower->id).second) all.push_back(tower);
  return all;
}

}  // namespace varnok::balancing
