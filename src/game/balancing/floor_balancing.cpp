/*
 * Answers questions about a floor's level from three lists: milestones, ship unlocks and the
 * per-level table. Levels count from 1 while the table counts from 0, and GetBalancing is the one
 * place that converts between them, so the cost methods go through it. Lookups that find no entry
 * yield null, None or 0 instead of failing.
 */
#include "game/balancing/floor_balancing.h"

#include <algorithm>

namespace varnok::balancing {

FloorUnlockType FloorUnlockList::GetNextUnlock(int32_t level, int32_t& minLevel,
                                               int32_t& maxLevel) const {
  for (size_t i = 0; i < entries.size(); ++i) {
    // The first match is the nearest milestone only if the entries ascend. With milestones at 10
    // and 25, level 3 gives the range 1 to 10, and level 10 already gives 10 to 25.
    if (entries[i].level > level) {
      minLevel = i == 0 ? 1 : entries[i - 1].level;
      maxLevel = entries[i].level;
      return entries[i].type;
    }
  }
  minLevel = 0;
  maxLevel = 0;
  return FloorUnlockType::None;
}

bool FloorUnlockList::IsUnlocked(FloorUnlockType type, int32_t level) const {
  return std::any_of(entries.begin(), entries.end(), [&](const FloorUnlockEntry& entry) {
    return entry.type == type && entry.level <= level;
  });
}

void FloorUnlockList::Sort() {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const FloorUnlockEntry& a, const FloorUnlockEntry& b) {
                     return a.level < b.level;
                   });
}

const FloorBalancingEntry* FloorBalancing::GetBalancing(int32_t level) const {
  if (level < 1 || level > LevelCount()) return nullptr;
  return &balancing[static_cast<size_t>(level - 1)];
}

double FloorBalancing::GetUpgradeCost(int32_t level) const {
  const FloorBalancingEntry* entry = GetBalancing(level);
  return entry != nullptr ? entry->cost : 0;
}

double FloorBalancing::GetUpgradeCost(int32_t startLevel, int32_t count) const {
  double sum = 0;
  // Levels past the table add 0: with 100 levels, a start of 99 and a count of 5 sums just levels
  // 99 and 100. A count of 0 or less gives 0.
  for (int32_t i = 0; i < count; ++i) sum += GetUpgradeCost(startLevel + i);
  return sum;
}

int32_t FloorBalancing::MaxShipCount() const {
  return balancing.empty() ? 0 : balancing.back().shipCount;
}

const ShipUnlockEntry* FloorBalancing::shipUnlock(int32_t idx) const {
  // Without this return, last would be -1 and the clamp's bounds would be reversed, which is
  // undefined.
  if (shipUnlocks.empty()) return nullptr;
  const auto last = static_cast<int32_t>(shipUnlocks.size()) - 1;
  // With three entries, index -1 uses the first and index 7 the third.
  return &shipUnlocks[static_cast<size_t>(std::clamp(idx, 0, last))];
}

int32_t FloorBalancing::GetUnlockLevelForShip(int32_t idx) const {
  const ShipUnlockEntry* entry = shipUnlock(idx);
  return entry != nullptr ? entry->level : 0;
}

double FloorBalancing::GetPurchaseCostForShip(int32_t idx) const {
  const ShipUnlockEntry* entry = shipUnlock(idx);
  return entry != nullptr ? entry->cost : 0;
}

}  // namespace varnok::balancing
