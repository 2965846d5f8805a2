// The save tree that the serializer benchmarks write and read: a Towers-like partition of 10
// towers with 40 floors and 8 crew members each, about 81 kB on the wire.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "serialization/serializer.h"

namespace varnok::bench {

using namespace varnok::serialization;

// The two enums number shared names differently: Income is 0 and Speed 1 here, while in PerkType
// Speed is 0 and Income 2. Converting between them must go by name, not by number.
enum class BoostType : int32_t { Income, Speed, Offline };
enum class PerkType : int32_t { Speed, Capacity, Income };

struct Version : Record {
  uint64_t version = 0;
  std::optional<std::string> token;
  VK_RECORD(Version, version, token)
};

struct Partition : Record {
  Version v;
  VK_RECORD(Partition, v)
};

struct BoostEntry : Record {
  BoostType type{};
  DateTime start;
  DateTime end;
  VK_RECORD(BoostEntry, type, start, end)
};

struct Boosts : Record {
  OrderedMap<BoostType, BoostEntry> lookup;
  VK_RECORD(Boosts, lookup)
};

struct Perk : Record {
  PerkType type{};
  float value = 0;
  VK_RECORD(Perk, type, value)
};

struct CrewMember : Record {
  std::optional<std::string> id;
  std::optional<std::string> name;
  std::optional<std::string> characterId;
  int32_t tier = 0;
  double purchaseCost = 0;
  std::vector<Perk> perks;
  VK_RECORD(CrewMember, id, name, characterId, tier, purchaseCost, perks)
};

struct FloorSuspendState : Record {
  int32_t floorId = 0;
  std::vector<float> progress;
  VK_RECORD(FloorSuspendState, floorId, progress)
};

struct SuspendState : Record {
  bool pendingIdleReward = false;
  DateTime leaveTime;
  OrderedMap<int32_t, FloorSuspendState> floorLookup;
  VK_RECORD(SuspendState, pendingIdleReward, leaveTime, floorLookup)
};

struct Floor : Record {
  int32_t floorId = 0;
  int32_t level = 0;
  bool isClaimed = false;
  int32_t researchLevel = 0;
  std::vector<int32_t> boughtShips;
  // Two int32_t keys lead to an optional crew id, so a slot can be missing or be present and hold
  // no id; MakeTowers fills in the second case too.
  OrderedMap<int32_t, OrderedMap<int32_t, std::optional<std::string>>> assignedCrewLookup;
  VK_RECORD(Floor, floorId, level, isClaimed, researchLevel, boughtShips, assignedCrewLookup)
};

struct Tower : Record {
  std::optional<std::string> towerId;
  Boosts boosts;
  SuspendState suspendState;
  OrderedMap<std::string, CrewMember> crew;
  OrderedMap<int32_t, Floor> floorLookup;
  VK_RECORD(Tower, towerId, boosts, suspendState, crew, floorLookup)
};

struct Towers : Partition {
  Boosts globalBoosts;
  OrderedMap<std::string, Tower> towerLookup;
  VK_RECORD_DERIVED(Towers, Partition, globalBoosts, towerLookup)
};

// Uses no clock and no random source, so every call builds an equal tree and the write, read and
// memcpy benchmarks work on the same data. Entries are filled through references into the maps,
// and each reference is last used before the next entry goes into its own map.
inline Towers MakeTowers() {
  Towers towers;
  towers.v.version = 18'442;
  towers.v.token = "6d1f4b7e-0c2a-4a55-9a6e-3f0e8d2c71aa";
  towers.globalBoosts.lookup[BoostType::Income] = BoostEntry{};
  for (int t = 1; t <= 10; ++t) {
    // The padding gives every id the same length and makes text order match number order: t = 3
    // gives "Tower_03", t = 10 gives "Tower_10".
    const std::string id = "Tower_" + std::string(t < 10 ? "0" : "") + std::to_string(t);
    Tower& tower = towers.towerLookup[id];
    tower.towerId = id;
    tower.boosts.lookup[BoostType::Speed].end = DateTime{638'400'000'000'000'000};
    tower.suspendState.leaveTime = DateTime{638'400'000'000'000'000 + t};
    for (int c = 0; c < 8; ++c) {
      const std::string crewId = id + "-crew-" + std::to_string(c);
      CrewMember& member = tower.crew[crewId];
      member.id = crewId;
      member.name = "Zorva Quill";
      // Eight members share four character ids, so c = 1 and c = 5 both get "alien_1".
      member.characterId = "alien_" + std::to_string(c % 4);
      member.tier = c % 3;
      member.purchaseCost = 1.5e6 * (c + 1);
      // The resize must come before perks[1] is indexed. The first perk keeps its defaults, Speed
      // with value 0.
      member.perks.resize(2);
      member.perks[1].type = PerkType::Income;
      member.perks[1].value = 0.15f;
    }
    for (int f = 1; f <= 40; ++f) {
      Floor& floor = tower.floorLookup[f];
      floor.floorId = f;
      floor.level = 25 + f * 3;
      floor.isClaimed = true;
      floor.researchLevel = f % 5;
      floor.boughtShips = {0, 1, 2, 3};
      // The modulus must stay within the crew count of the loop above, so that the id names a
      // member in tower.crew: floor 9 of Tower_01 gets "Tower_01-crew-1". With 40 floors, each
      // member is assigned to five.
      floor.assignedCrewLookup[0][0] = id + "-crew-" + std::to_string(f % 8);
      floor.assignedCrewLookup[1][0] = std::nullopt;
      // This map belongs to the suspend state and is separate from tower.floorLookup, though both
      // use the keys 1 to 40.
      FloorSuspendState& suspended = tower.suspendState.floorLookup[f];
      suspended.floorId = f;
      suspended.progress = {0.25f, 0.5f, 0.75f, 1.0f};
    }
  }
  return towers;
}

}  // namespace varnok::bench
