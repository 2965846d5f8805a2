// The balancing of one floor: its ship model, when each ship becomes available, the milestones of
// its level bar and what every level costs and produces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace varnok::balancing {

// Labels of the level bar's milestones; their effects are already part of the level table.
enum class FloorUnlockType : int32_t {
  None = 0,
  Auto_Unload = 1,
  New_Ship = 2,
  Bonus_50 = 3,
  Bonus_100 = 4,
};

struct FloorUnlockEntry {
  int32_t level = 0;
  FloorUnlockType type = FloorUnlockType::None;
};

// The milestones of a floor, in authored order (which the validation requires to be ascending).
class FloorUnlockList {
 public:
  std::vector<FloorUnlockEntry> entries;

  // The first milestone above `level` with the range it closes: from the previous milestone's
  // level (1 before the first) to its own. None, with both levels 0, when no milestone is left.
  FloorUnlockType GetNextUnlock(int32_t level, int32_t& minLevel, int32_t& maxLevel) const;
  // True when a milestone of `type` lies at or below `level`.
  bool IsUnlocked(FloorUnlockType type, int32_t level) const;
  // By ascending level; milestones of equal level keep their order.
  void Sort();
};

struct ShipUnlockEntry {
  int32_t level = 0;
  double cost = 0;
};

struct FloorBalancingEntry {
  double cost = 0;            // credits to reach this level; for level 1 the claim price
  double productionRate = 0;  // credits one ship delivers per round trip
  double productionTime = 0;  // seconds of one round trip
  int32_t shipCount = 0;      // only the last entry's counts: the floor's ship maximum
};

// A ship model; the views name their templates and images by these strings.
struct ShipConfig {
  std::string name;  // the record's name in the content
  std::string id;
  std::string shipTemplate;
  std::string image;
  std::string smallImage;  // optional
  std::string outline;
  std::string lockedImage;
  float flyInLength = 0;   // seconds of the fly-in clip
  float flyOutLength = 0;  // seconds of the fly-out clip

  const std::string& SmallImage() const { return smallImage.empty() ? image : smallImage; }
  // No round of the ship is shorter than its two flights.
  float MinimumDuration() const { return flyInLength + flyOutLength; }
};

class FloorBalancing {
 public:
  static constexpr int32_t MaxResearchLevel = 10;

  std::string name;  // the record's name in the content
  const ShipConfig* ship = nullptr;
  std::vector<ShipUnlockEntry> shipUnlocks;  // entry i belongs to ship index i
  FloorUnlockList unlocks;
  std::vector<FloorBalancingEntry> balancing;  // entry k belongs to level k + 1

  // Entry `level` - 1, or null outside 1 ... LevelCount.
  const FloorBalancingEntry* GetBalancing(int32_t level) const;
  int32_t LevelCount() const { return static_cast<int32_t>(balancing.size()); }
  // The price of reaching `level`; 0 outside the table.
  double GetUpgradeCost(int32_t level) const;
  // The prices of levels startLevel ... startLevel + count - 1 together.
  double GetUpgradeCost(int32_t startLevel, int32_t count) const;
  // The claim price (the level-1 cost).
  double GetUnlockUpgradeCost() const { return GetUpgradeCost(1); }
  // The last entry's ship count; 0 for an empty table.
  int32_t MaxShipCount() const;
  // The unlock level and price of ship `idx`, clamped into the list; 0 for an empty list.
  int32_t GetUnlockLevelForShip(int32_t idx) const;
  double GetPurchaseCostForShip(int32_t idx) const;
  FloorUnlockType GetNextUnlock(int32_t level, int32_t& minLevel, int32_t& maxLevel) const {
    return unlocks.GetNextUnlock(level, minLevel, maxLevel);
  }
  const ShipConfig* GetShipConfig() const { return ship; }
  // The ship model's view template; empty without a ship model.
  std::string ShipTemplate() const { return ship != nullptr ? ship->shipTemplate : std::string(); }

 private:
  const ShipUnlockEntry* shipUnlock(int32_t idx) const;
};

}  // namespace varnok::balancing
