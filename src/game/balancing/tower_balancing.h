// The balancing of the towers: each tower's floors, settings and how it is unlocked, and the
// ordered list of all towers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/balancing/floor_balancing.h"
#include "game/balancing/vk_time_span.h"
#include "game/crew/crew_member_drop_config.h"

namespace varnok::balancing {

class TowerBalancing;

struct TowerUnlockBalancing {
  bool isFree = false;
  const TowerBalancing* previousTower = nullptr;
  int32_t costLevel = 0;  // a floor number of the previous tower
};

// A floor view template with its number of ship docks.
struct FloorTemplate {
  std::string templateName;
  int32_t dockCount = 0;
};

// The view templates a tower is built from, by name.
struct TowerViewTemplates {
  std::string background;
  std::string vipFloor;
  std::string vipShip;
  std::string boostFloor;
  std::string roof;
  std::string constructionFloor;
  std::string researchFloor;
  std::string basementFloor;
  std::vector<FloorTemplate> floorTemplates;
};

class TowerBalancing {
 public:
  std::string name;  // the record's name in the content
  std::string id;
  VKTimeSpan doubleIncome;
  VKTimeSpan doubleIncomeMax;
  TowerUnlockBalancing unlockBalancing;
  float critBoostFactor = 1;
  float vipShipDuration = 0;  // seconds
  int32_t maxFloorLevel = 0;
  std::vector<const FloorBalancing*> floors;  // position 0 is floor 1; null when left empty
  TowerViewTemplates views;
  // The tower's crew hiring; a tower without it offers none.
  std::optional<crewmember::CrewMemberDropConfig> crewMember;

  const std::string& Id() const { return id; }
  float CritBoostFactor() const { return critBoostFactor; }
  float VipShipDuration() const { return vipShipDuration; }
  int32_t MaxFloorLevel() const { return maxFloorLevel; }
  TimeSpan DoubleIncomeAdBoost() const { return doubleIncome.ToTimeSpan(); }
  TimeSpan DoubleIncomeAdBoostMax() const { return doubleIncomeMax.ToTimeSpan(); }

  int32_t FloorCount() const { return static_cast<int32_t>(floors.size()); }
  // Floor `id` (1-based), or null outside 1 ... FloorCount.
  const FloorBalancing* GetFloor(int32_t id) const;
  // 0 for a free tower; otherwise the claim price of floor `costLevel` of the previous tower
  // (0 as well when that floor does not exist, which the validation refuses).
  double UnlockCost() const;
  // The first floor template with exactly `dockCount` docks, or null.
  const FloorTemplate* GetFloorTemplate(int32_t dockCount) const;
};

class TowersList {
 public:
  std::string name;  // the record's name in the content
  std::vector<const TowerBalancing*> towers;

  // The first tower with that id, or null.
  const TowerBalancing* GetById(std::string_view id) const;
  // Every tower once, in list order: a later tower with an id seen before is left out.
  std::vector<const TowerBalancing*> AllTowers() const;
};

}  // namespace varnok::balancing
