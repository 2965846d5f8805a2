// The Towers partition: every tower with its floors, bought ships, crew and boosts, the boosts of
// all towers, and what is kept of a tower while the player is outside it. Lookups that create a
// missing entry do so on the object itself, inside a transaction's Apply or on a view's copy.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gamedb/game_db_partition.h"
#include "savegame/crew_member_perk_types.h"
#include "serialization/ordered_map.h"
#include "serialization/record.h"
#include "util/date_time.h"

namespace varnok::boosts {

// The stored boost kinds; the numbers are what the save game holds.
enum class GlobalBoostTypes : int32_t {
  Unknown = 0,
  Boost_x2_Ad = 1,
  Boost_x2_Item = 2,
  Boost_x5_Item = 3,
  Boost_x10_Item = 4,
  Boost_x100_Item = 5,
  Boost_x2_Vip_Ad = 6,
  Boost_x2_No_Ads = 7,
  Boost_20_Speed_BonusAd = 8,
  Boost_x5_Credits_BonusAd = 9,
  Boost_VipShip_BonusAd = 10,
};

}  // namespace varnok::boosts

namespace Tamsel::SaveGame::DB {

using varnok::boosts::GlobalBoostTypes;
using varnok::crewmember::CrewMemberPerkTypes;

// One boost's active span, both ends included.
class TowersBoostsEntry : public varnok::serialization::Record {
 public:
  TowersBoostsEntry() = default;
  TowersBoostsEntry(GlobalBoostTypes type, varnok::DateTime start, varnok::DateTime end)
      : type(type), start(start), end(end) {}

  GlobalBoostTypes Type() const { return type; }
  varnok::DateTime StartTime() const { return start; }
  varnok::DateTime EndTime() const { return end; }

  bool IsActive(varnok::DateTime now) const { return start <= now && now <= end; }
  void Extend(varnok::TimeSpan span) { end = end + span; }
  // Moves the start on, but never past the end.
  void Reduce(varnok::TimeSpan span);

 private:
  GlobalBoostTypes type = GlobalBoostTypes::Unknown;
  varnok::DateTime start;
  varnok::DateTime end;

  VK_RECORD(TowersBoostsEntry, type, start, end)
};

// At most one entry per boost type.
class TowersBoosts : public varnok::serialization::Record {
 public:
  using EntryMap = varnok::serialization::OrderedMap<GlobalBoostTypes, TowersBoostsEntry>;

  const EntryMap& Lookup() const { return lookup; }

  // The entry, or null.
  TowersBoostsEntry* GetBoost(GlobalBoostTypes type);
  const TowersBoostsEntry* GetBoost(GlobalBoostTypes type) const;
  // Adds [time, time + span] unless the type already has an entry, which then stays as it is.
  void AddBoost(GlobalBoostTypes type, varnok::DateTime time, varnok::TimeSpan span);
  void RemoveBoost(GlobalBoostTypes type) { lookup.erase(type); }

 private:
  EntryMap lookup;

  VK_RECORD(TowersBoosts, lookup)
};

// The boosts of one tower; the same layout as the boosts of all towers.
class TowersTowerBoosts : public TowersBoosts {
  VK_RECORD_DERIVED(TowersTowerBoosts, TowersBoosts)
};

class TowersTowerFloor : public varnok::serialization::Record {
 public:
  // Slot to crew member identifier.
  using SlotMap = varnok::serialization::OrderedMap<int32_t, std::optional<std::string>>;
  // Ship identifier to its slots.
  using ShipMap = varnok::serialization::OrderedMap<int32_t, SlotMap>;

  TowersTowerFloor() = default;
  explicit TowersTowerFloor(int32_t floorId) : floorId(floorId) {}

  int32_t FloorId() const { return floorId; }
  int32_t Level() const { return level; }
  bool IsClaimed() const { return isClaimed; }
  int32_t ResearchLevel() const { return researchLevel; }
  const std::vector<int32_t>& BoughtShips() const { return boughtShips; }
  const ShipMap& AssignedCrewLookup() const { return assignedCrewLookup; }

  void SetLevel(int32_t value) { level = value; }
  void SetResearchLevel(int32_t value) { researchLevel = value; }
  void SetClaimed() { isClaimed = true; }

  // Each ship is listed once.
  void MarkShipBought(int32_t shipId);
  // Nothing is bought on an unclaimed floor; ship 0 comes with every claimed floor.
  bool HasBoughtShip(int32_t shipId) const;

  // Creates the ship's slots when missing; replaces whoever held the slot.
  void AssignCrewMember(int32_t shipId, int32_t slot, const std::string& id);
  // Removes the slot; the ship's slots stay, possibly empty.
  void ResignCrewMember(int32_t shipId, int32_t slot);
  // The identifier in the slot, or null.
  std::optional<std::string> GetAssignedCrewMember(int32_t shipId, int32_t slot) const;
  // Ship by ship and slot by slot, in stored order.
  std::vector<std::string> GetAssignedCrewMembers() const;
  std::vector<std::string> GetAssignedCrewMembers(int32_t shipId) const;
  bool HasAssignedCrewMember(int32_t shipId) const;

 private:
  int32_t floorId = 0;
  int32_t level = 0;  // 0 until claimed
  bool isClaimed = false;
  int32_t researchLevel = 0;
  std::vector<int32_t> boughtShips;
  ShipMap assignedCrewLookup;

  VK_RECORD(TowersTowerFloor, floorId, level, isClaimed, researchLevel, boughtShips,
            assignedCrewLookup)
};

class TowersTowerCrewMemberPerk : public varnok::serialization::Record {
 public:
  TowersTowerCrewMemberPerk() = default;
  TowersTowerCrewMemberPerk(CrewMemberPerkTypes type, float value) : type(type), value(value) {}

  CrewMemberPerkTypes Type() const { return type; }
  float Value() const { return value; }

 private:
  CrewMemberPerkTypes type = CrewMemberPerkTypes::None;
  float value = 0;

  VK_RECORD(TowersTowerCrewMemberPerk, type, value)
};

class TowersTowerCrewMember : public varnok::serialization::Record {
 public:
  using PerkValues = std::vector<std::pair<CrewMemberPerkTypes, float>>;

  TowersTowerCrewMember() = default;
  // A new member under a new random GUID (its 36-character lower-case text).
  TowersTowerCrewMember(std::string name, std::string characterId, int32_t tier,
                        double purchaseCost, const PerkValues& perks);
  TowersTowerCrewMember(std::string id, std::string name, std::string characterId, int32_t tier,
                        double purchaseCost, const PerkValues& perks);

  const std::optional<std::string>& Id() const { return id; }
  const std::optional<std::string>& Name() const { return name; }
  const std::optional<std::string>& CharacterId() const { return characterId; }
  int32_t Tier() const { return tier; }
  double PurchaseCost() const { return purchaseCost; }
  const std::vector<TowersTowerCrewMemberPerk>& Perks() const { return perks; }

  bool HasPerk(CrewMemberPerkTypes type) const;
  // The value of the first perk of that type, or 0.
  float GetPerkValue(CrewMemberPerkTypes type) const;
  // Percentage perks count with their size, level perks with a tenth of it.
  float GetPerkSortValue() const;

 private:
  std::optional<std::string> id;
  std::optional<std::string> name;
  std::optional<std::string> characterId;
  int32_t tier = 0;
  double purchaseCost = 0;  // credits
  std::vector<TowersTowerCrewMemberPerk> perks;

  VK_RECORD(TowersTowerCrewMember, id, name, characterId, tier, purchaseCost, perks)
};

class TowersTowerCrew : public varnok::serialization::Record {
 public:
  using MemberMap = varnok::serialization::OrderedMap<std::string, TowersTowerCrewMember>;

  const MemberMap& Lookup() const { return lookup; }

  // Stores a member built from the values under `id`, replacing one already there.
  void SetCrewMember(const std::string& id, const std::string& name,
                     const std::string& characterId, int32_t tier, double purchaseCost,
                     const TowersTowerCrewMember::PerkValues& perks);
  // The member, or null.
  const TowersTowerCrewMember* GetById(const std::string& id) const;
  int32_t Count() const { return static_cast<int32_t>(lookup.size()); }
  // Highest tier first; within a tier the higher perk sort value first.
  std::vector<const TowersTowerCrewMember*> GetAllCrewMembers() const;

 private:
  MemberMap lookup;

  VK_RECORD(TowersTowerCrew, lookup)
};

class TowersTowerFloorSuspendState : public varnok::serialization::Record {
 public:
  TowersTowerFloorSuspendState() = default;
  explicit TowersTowerFloorSuspendState(int32_t floorId) : floorId(floorId) {}

  int32_t FloorId() const { return floorId; }
  void SetProgress(std::vector<float> values) { progress = std::move(values); }
  std::vector<float> GetProgress() const { return progress; }

 private:
  int32_t floorId = 0;
  // One fraction per dock of the floor, in dock order.
  std::vector<float> progress;

  VK_RECORD(TowersTowerFloorSuspendState, floorId, progress)
};

// What is kept between leaving a tower and settling the time away on return.
class TowersTowerSuspendState : public varnok::serialization::Record {
 public:
  using FloorMap = varnok::serialization::OrderedMap<int32_t, TowersTowerFloorSuspendState>;

  bool PendingIdleReward() const { return pendingIdleReward; }
  varnok::DateTime LeaveTime() const { return leaveTime; }
  const FloorMap& FloorLookup() const { return floorLookup; }

  // Keeps the stored time unless `time` is later.
  void SetLeaveTime(varnok::DateTime time);
  void SetPendingIdleReward() { pendingIdleReward = true; }
  void ClearPendingIdleReward() { pendingIdleReward = false; }
  void ClearFloors() { floorLookup.clear(); }
  TowersTowerFloorSuspendState& GetFloor(int32_t floorId);

 private:
  bool pendingIdleReward = false;
  varnok::DateTime leaveTime;
  FloorMap floorLookup;

  VK_RECORD(TowersTowerSuspendState, pendingIdleReward, leaveTime, floorLookup)
};

class TowersTower : public varnok::serialization::Record {
 public:
  using FloorMap = varnok::serialization::OrderedMap<int32_t, TowersTowerFloor>;

  TowersTower() = default;
  explicit TowersTower(std::string towerId) : towerId(std::move(towerId)) {}

  const std::optional<std::string>& TowerId() const { return towerId; }
  TowersTowerBoosts& Boosts() { return boosts; }
  const TowersTowerBoosts& Boosts() const { return boosts; }
  TowersTowerSuspendState& SuspendState() { return suspendState; }
  const TowersTowerSuspendState& SuspendState() const { return suspendState; }
  TowersTowerCrew& Crew() { return crew; }
  const TowersTowerCrew& Crew() const { return crew; }
  const FloorMap& FloorLookup() const { return floorLookup; }

  TowersTowerFloor& GetFloor(int32_t floorId);
  // The floor, or null; never creates one (readers outside a transaction use this).
  const TowersTowerFloor* FindFloor(int32_t floorId) const;
  // The sum of the levels of the claimed floors.
  int64_t UpgradeCount() const;
  // Whether any floor is claimed.
  bool IsClaimed() const;
  // The largest floor identifier with a level above 0, or 0.
  int32_t HighestFloor() const;
  // The largest floor identifier stored, or 0.
  int32_t GetHighestFloorId() const;
  // In the order of GetAllCrewMembers, those assigned to no ship of this tower.
  std::vector<const TowersTowerCrewMember*> GetUnassignedCrewMembers() const;

 private:
  std::optional<std::string> towerId;
  TowersTowerBoosts boosts;
  TowersTowerSuspendState suspendState;
  TowersTowerCrew crew;
  FloorMap floorLookup;

  VK_RECORD(TowersTower, towerId, boosts, suspendState, crew, floorLookup)
};

class Towers : public varnok::gamedb::GameDBPartition {
 public:
  static constexpr std::string_view PartitionName = "Towers";

  using TowerMap = varnok::serialization::OrderedMap<std::string, TowersTower>;

  TowersBoosts& GlobalBoosts() { return globalBoosts; }
  const TowersBoosts& GlobalBoosts() const { return globalBoosts; }
  const TowerMap& TowerLookup() const { return towerLookup; }

  TowersTower& GetTower(const std::string& id);
  // The tower, or null; never creates one (readers outside a transaction use this).
  const TowersTower* FindTower(const std::string& id) const;
  // In stored order.
  std::vector<std::string> GetTowerIds() const;
  // The sum over all towers of their UpgradeCount.
  int64_t UpgradeCount() const;

 private:
  TowersBoosts globalBoosts;
  TowerMap towerLookup;

  VK_RECORD_DERIVED(Towers, varnok::gamedb::GameDBPartition, globalBoosts, towerLookup)
};

}  // namespace Tamsel::SaveGame::DB
