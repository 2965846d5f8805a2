// The Towers partition: hand-assembled bytes that read into the expected records and are written
// back unchanged, and the lookups and helper operations of its records.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "savegame/towers.h"
#include "support/hex_bytes.h"
#include "serialization/serializer.h"

namespace Tamsel::SaveGame::DB {
namespace {

using varnok::DateTime;
using varnok::TimeSpan;
using varnok::serialization::Serializer;
using varnok::testing::Bytes;
using varnok::testing::Hex;
using varnok::testing::WireText;




// Written as 64-bit little-endian values, these give the byte groups after the 1A tokens below:
// boostEnd becomes 00 00 00 10 00 00 DC 08. Changing a constant here means changing those bytes as
// well.
constexpr int64_t boostStart = 0x08DC'0000'0000'0000;
constexpr int64_t boostEnd = 0x08DC'0000'1000'0000;
constexpr int64_t leftAt = 0x08DC'0000'2000'0000;

// Tokens: 2D record, 29 dictionary, 25 list, 31 enumeration, 12 signed 32-bit, 19 double as
// binary32, 17 binary32, 1A date-time, 1D string, 0C unsigned 64-bit, 01 true.
const std::string goldenTowers =
    "2D 03" + WireText("globalBoosts") + "2D 01" + WireText("lookup") +
    "29 01 31 01 2D 03" + WireText("type") + "31 01" + WireText("start") +
    "1A 00 00 00 00 00 00 DC 08" + WireText("end") + "1A 00 00 00 10 00 00 DC 08" +
    WireText("towerLookup") + "29 01 1D 08 54 6F 77 65 72 5F 30 31" +
    "2D 05" + WireText("towerId") + "1D 08 54 6F 77 65 72 5F 30 31" +
    WireText("boosts") + "2D 01" + WireText("lookup") + "29 00" +
    WireText("suspendState") + "2D 03" + WireText("pendingIdleReward") + "01" + WireText("leaveTime") +
    "1A 00 00 00 20 00 00 DC 08" + WireText("floorLookup") + "29 01 12 01 2D 02" + WireText("floorId") +
    "12 01" + WireText("progress") + "25 02 17 00 00 00 3F 17 00 00 80 3E" +
    WireText("crew") + "2D 01" + WireText("lookup") + "29 01 1D 02 63 31 2D 06" + WireText("id") +
    "1D 02 63 31" + WireText("name") + "1D 03 41 6E 61" + WireText("characterId") +
    "1D 06 68 5F 66 5F 30 31" + WireText("tier") + "12 02" + WireText("purchaseCost") + "19 00 80 BB 44" +
    WireText("perks") + "25 01 2D 02" + WireText("type") + "31 01" + WireText("value") + "17 9A 99 19 3E" +
    WireText("floorLookup") + "29 01 12 01 2D 06" + WireText("floorId") + "12 01" + WireText("level") +
    "12 03" + WireText("isClaimed") + "01" + WireText("researchLevel") + "12 0A" + WireText("boughtShips") +
    "25 01 12 01" + WireText("assignedCrewLookup") + "29 01 12 00 29 01 12 00 1D 02 63 31" +
    WireText("v") + "2D 02" + WireText("version") + "0C 04" + WireText("token") +
    "1D 08 41 62 43 64 45 66 47 68";

// The same partition built through the operations.
Towers ExpectedTowers() {
  Towers towers;
  // AddBoost takes a duration and stores an end time, so the difference of the two constants makes
  // the stored end equal boostEnd.
  towers.GlobalBoosts().AddBoost(GlobalBoostTypes::Boost_x2_Ad, DateTime{boostStart},
                                 TimeSpan{boostEnd - boostStart});
  // GetTower creates the tower and returns a reference into the partition. Holding a copy here
  // would leave the stored tower without the changes made below.
  auto& tower = towers.GetTower("Tower_01");
  auto& suspendState = tower.SuspendState();
  suspendState.SetPendingIdleReward();
  suspendState.SetLeaveTime(DateTime{leftAt});
  // The suspend state has its own floor records, apart from those of the tower. The values 0.5 and
  // 0.25 are exact in binary, giving 00 00 00 3F and 00 00 80 3E.
  suspendState.GetFloor(1).SetProgress({0.5F, 0.25F});
  // The cost is a double, but 1500 fits binary32 exactly, so it is written in the short form 00 80
  // BB 44 after token 19.
  tower.Crew().SetCrewMember("c1", "Ana", "h_f_01", 2, 1500.0,
                             {{CrewMemberPerkTypes::Income, 0.15F}});
  auto& floor = tower.GetFloor(1);
  floor.SetLevel(3);
  floor.SetClaimed();
  floor.SetResearchLevel(10);
  floor.MarkShipBought(1);
  // The arguments are the ship, the slot on it and the crew member. They become two nested
  // dictionaries, from ship 0 to slot 0 to "c1". Ship 0 need not be marked as bought, as it comes
  // with the claimed floor.
  floor.AssignCrewMember(0, 0, "c1");
  towers.v = varnok::gamedb::GameDBVersion(4, "AbCdEfGh");
  return towers;
}

// The hand-written bytes are checked three ways: they read into the expected values, they are
// written back unchanged, and the same state built through the operations gives them too. The last
// check ties the operations to the stored format, not just to the reader.
TEST(TowersGolden, HandAssembledPartitionReadsIntoTheRecordsAndIsWrittenBackUnchanged) {
  const auto golden = Bytes(goldenTowers);
  const auto towers = Serializer::Deserialize<Towers>(golden);

  const auto* boost = towers.GlobalBoosts().GetBoost(GlobalBoostTypes::Boost_x2_Ad);
  // The pointer is dereferenced next, so a missing boost has to end the test here instead of
  // crashing it.
  ASSERT_NE(boost, nullptr);
  EXPECT_EQ(boost->StartTime().ticks, boostStart);
  EXPECT_EQ(boost->EndTime().ticks, boostEnd);
  ASSERT_EQ(towers.GetTowerIds(), std::vector<std::string>{"Tower_01"});
  // The lookup is used because GetTower would create a missing tower; at() throws instead, so an
  // absent entry cannot pass as a new one.
  const auto& tower = towers.TowerLookup().at("Tower_01");
  EXPECT_EQ(tower.TowerId(), "Tower_01");
  EXPECT_TRUE(tower.Boosts().Lookup().empty());
  EXPECT_TRUE(tower.SuspendState().PendingIdleReward());
  EXPECT_EQ(tower.SuspendState().LeaveTime().ticks, leftAt);
  EXPECT_EQ(tower.SuspendState().FloorLookup().at(1).GetProgress(), (std::vector<float>{0.5F, 0.25F}));
  const auto* member = tower.Crew().GetById("c1");
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->Name(), "Ana");
  EXPECT_EQ(member->CharacterId(), "h_f_01");
  EXPECT_EQ(member->Tier(), 2);
  EXPECT_EQ(member->PurchaseCost(), 1500.0);
  // Exact equality is right here, because the four bytes 9A 99 19 3E are the binary32 form of
  // 0.15F and no arithmetic is done on them.
  EXPECT_EQ(member->GetPerkValue(CrewMemberPerkTypes::Income), 0.15F);
  const auto& floor = tower.FloorLookup().at(1);
  EXPECT_EQ(floor.FloorId(), 1);
  EXPECT_EQ(floor.Level(), 3);
  EXPECT_TRUE(floor.IsClaimed());
  EXPECT_EQ(floor.ResearchLevel(), 10);
  EXPECT_EQ(floor.BoughtShips(), std::vector<int32_t>{1});
  EXPECT_EQ(floor.GetAssignedCrewMember(0, 0), "c1");
  EXPECT_EQ(towers.v, varnok::gamedb::GameDBVersion(4, "AbCdEfGh"));

  // Comparing hex text instead of raw vectors makes a failure readable in the same notation as the
  // golden string.
  EXPECT_EQ(Hex(Serializer::Serialize(towers)), Hex(golden));
  EXPECT_EQ(Hex(Serializer::Serialize(ExpectedTowers())), Hex(golden));
}

// The token is written as 1E, a null, where the golden partition has 1D with a length and text.
// Both dictionaries are written with a count of 0 rather than left out.
TEST(TowersGolden, NewPartitionIsEmptyAtVersionZeroWithANullToken) {
  const std::string empty = "2D 03" + WireText("globalBoosts") + "2D 01" + WireText("lookup") + "29 00" +
                            WireText("towerLookup") + "29 00" + WireText("v") + "2D 02" +
                            WireText("version") + "0C 00" + WireText("token") + "1E";
  EXPECT_EQ(Hex(Serializer::Serialize(Towers())), Hex(Bytes(empty)));
}

TEST(TowersGolden, NewTowerAndFloorHoldTheirIdentifierAndDefaults) {
  Towers towers;
  // Two lookups are enough to create the tower and its floor. The floor goes to the tower alone:
  // the floor dictionary of the suspend state stays empty in the expected bytes.
  towers.GetTower("T").GetFloor(7);
  // Byte 02 is false, for the pending reward and the claim. The leave time is eight zero bytes,
  // the minimum date, and floor 7 appears twice, as the dictionary key and as the floor's own
  // identifier.
  const std::string tower =
      "2D 05" + WireText("towerId") + "1D 01 54" + WireText("boosts") + "2D 01" + WireText("lookup") +
      "29 00" + WireText("suspendState") + "2D 03" + WireText("pendingIdleReward") + "02" +
      WireText("leaveTime") + "1A 00 00 00 00 00 00 00 00" + WireText("floorLookup") + "29 00" +
      WireText("crew") + "2D 01" + WireText("lookup") + "29 00" + WireText("floorLookup") + "29 01 12 07" +
      "2D 06" + WireText("floorId") + "12 07" + WireText("level") + "12 00" + WireText("isClaimed") + "02" +
      WireText("researchLevel") + "12 00" + WireText("boughtShips") + "25 00" +
      WireText("assignedCrewLookup") + "29 00";
  // The tower is the one entry of the dictionary, so its name 54 stands as the key in front of the
  // record that repeats it.
  const std::string expected = "2D 03" + WireText("globalBoosts") + "2D 01" + WireText("lookup") +
                               "29 00" + WireText("towerLookup") + "29 01 1D 01 54" + tower +
                               WireText("v") + "2D 02" + WireText("version") + "0C 00" + WireText("token") +
                               "1E";
  EXPECT_EQ(Hex(Serializer::Serialize(towers)), Hex(Bytes(expected)));
}

// One row for HasBoughtShip: the state of the floor, the ship asked about and the answer.
struct ShipCase {
  bool claimed;
  std::vector<int32_t> bought;
  int32_t shipId;
  bool expected;
};

// Ship 0 belongs to a claimed floor without being listed. Another ship has to be listed and the
// floor claimed: with {2} bought, ship 2 counts on a claimed floor but not on an unclaimed one.
TEST(TowersTowerFloor, HasBoughtShip) {
  const std::vector<ShipCase> cases{
      {false, {}, 0, false},  {true, {}, 0, true},    {true, {}, 1, false},
      {true, {2}, 2, true},   {false, {2}, 2, false}, {true, {1, 3}, 2, false},
  };
  for (const auto& c : cases) {
    TowersTowerFloor floor(1);
    if (c.claimed) floor.SetClaimed();
    for (const int32_t ship : c.bought) floor.MarkShipBought(ship);
    EXPECT_EQ(floor.HasBoughtShip(c.shipId), c.expected)
        << "claimed " << c.claimed << ", ship " << c.shipId;
  }
}

// The list keeps the order of the first purchase, so 2, 1, 2 gives {2, 1}. It is neither sorted
// nor reordered by the repeated mark.
TEST(TowersTowerFloor, MarkShipBoughtListsEachShipOnce) {
  TowersTowerFloor floor(1);
  floor.MarkShipBought(2);
  floor.MarkShipBought(1);
  floor.MarkShipBought(2);
  EXPECT_EQ(floor.BoughtShips(), (std::vector<int32_t>{2, 1}));
}

TEST(TowersTowerFloor, CrewSlotsAreAssignedReplacedAndResigned) {
  TowersTowerFloor floor(1);
  floor.AssignCrewMember(2, 0, "b");
  floor.AssignCrewMember(0, 1, "a1");
  floor.AssignCrewMember(0, 0, "a0");
  floor.AssignCrewMember(2, 0, "c");  // replaces "b"
  // Members come in the order in which ships and slots were first assigned, not by number: ship 2
  // was used before ship 0, and slot 1 before slot 0. Replacing "b" keeps its place, so "c" comes
  // first.
  EXPECT_EQ(floor.GetAssignedCrewMembers(), (std::vector<std::string>{"c", "a1", "a0"}));
  EXPECT_EQ(floor.GetAssignedCrewMembers(0), (std::vector<std::string>{"a1", "a0"}));
  EXPECT_EQ(floor.GetAssignedCrewMember(2, 0), "c");
  // A free slot on a known ship and a ship without any entry give the same answer, no value, so
  // callers need not tell them apart.
  EXPECT_EQ(floor.GetAssignedCrewMember(2, 1), std::nullopt);
  EXPECT_EQ(floor.GetAssignedCrewMember(5, 0), std::nullopt);
  EXPECT_TRUE(floor.GetAssignedCrewMembers(5).empty());

  floor.ResignCrewMember(2, 0);
  floor.ResignCrewMember(3, 0);  // no such ship: nothing happens
  // An empty slot map stays behind after the resignation, so this answer has to depend on a filled
  // slot and not on the ship merely having an entry.
  EXPECT_FALSE(floor.HasAssignedCrewMember(2));
  EXPECT_TRUE(floor.HasAssignedCrewMember(0));
  EXPECT_TRUE(floor.AssignedCrewLookup().contains(2));  // the ship's map stays, empty
  EXPECT_FALSE(floor.AssignedCrewLookup().contains(3));
}

// Ticks passed to two successive SetLeaveTime calls, and the ticks that must remain after them.
struct LeaveTimeCase {
  int64_t stored;
  int64_t next;
  int64_t expected;
};

// A leave time replaces the stored one only if it is later: after 500, both 499 and 500 leave 500,
// while 501 is taken.
TEST(TowersTowerSuspendState, SetLeaveTimeOnlyMovesForward) {
  const std::vector<LeaveTimeCase> cases{
      {0, 500, 500}, {500, 499, 500}, {500, 500, 500}, {500, 501, 501}};
  for (const auto& c : cases) {
    TowersTowerSuspendState state;
    // A new state starts at the minimum date, so this first call establishes the stored value
    // under the same rule that the second call then tests.
    state.SetLeaveTime(DateTime{c.stored});
    state.SetLeaveTime(DateTime{c.next});
    EXPECT_EQ(state.LeaveTime().ticks, c.expected) << c.stored << " then " << c.next;
  }
}

TEST(TowersTowerSuspendState, FloorsAreCreatedOnDemandAndClearedTogether) {
  TowersTowerSuspendState state;
  std::vector<float> values{0.1F, 0.0F};
  state.GetFloor(3).SetProgress(values);
  values[0] = 0.9F;  // the stored list is a copy
  EXPECT_EQ(state.FloorLookup().at(3).FloorId(), 3);
  EXPECT_EQ(state.GetFloor(3).GetProgress(), (std::vector<float>{0.1F, 0.0F}));
  state.SetPendingIdleReward();
  // Clearing the floors leaves the pending reward flag set. The two are separate steps, so code
  // that finishes with a suspend state has to clear both.
  state.ClearFloors();
  EXPECT_TRUE(state.FloorLookup().empty());
  EXPECT_TRUE(state.PendingIdleReward());
  state.ClearPendingIdleReward();
  EXPECT_FALSE(state.PendingIdleReward());
}

// The second call is ignored as a whole: start 100 and end 100 + 50 = 150 remain, and neither the
// later start nor the longer duration is merged in. Lengthening a present boost is the task of
// Extend on the entry.
TEST(TowersBoosts, AddBoostKeepsAnExistingEntry) {
  TowersBoosts boosts;
  boosts.AddBoost(GlobalBoostTypes::Boost_x5_Item, DateTime{100}, TimeSpan{50});
  boosts.AddBoost(GlobalBoostTypes::Boost_x5_Item, DateTime{1000}, TimeSpan{5000});
  const auto* entry = boosts.GetBoost(GlobalBoostTypes::Boost_x5_Item);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Type(), GlobalBoostTypes::Boost_x5_Item);
  EXPECT_EQ(entry->StartTime().ticks, 100);
  EXPECT_EQ(entry->EndTime().ticks, 150);
  EXPECT_EQ(boosts.Lookup().size(), 1U);

  EXPECT_EQ(boosts.GetBoost(GlobalBoostTypes::Boost_x2_Ad), nullptr);
  boosts.RemoveBoost(GlobalBoostTypes::Boost_x5_Item);
  // Removing a boost that is already gone does nothing, so callers may remove without looking it
  // up first.
  boosts.RemoveBoost(GlobalBoostTypes::Boost_x5_Item);
  EXPECT_EQ(boosts.GetBoost(GlobalBoostTypes::Boost_x5_Item), nullptr);
}

// A reduction in ticks and the start time it must lead to, for an entry running from 100 to 200.
struct ReduceCase {
  int64_t by;
  int64_t expectedStart;
};

// Reducing shortens a boost by moving its start forward while the end stays put. By 30 the start
// goes from 100 to 130; by 101 it would reach 201, past the end, so it stops at 200.
TEST(TowersBoostsEntry, ReduceNeverMovesTheStartPastTheEnd) {
  const std::vector<ReduceCase> cases{{30, 130}, {100, 200}, {101, 200}, {10'000, 200}};
  for (const auto& c : cases) {
    TowersBoostsEntry entry(GlobalBoostTypes::Boost_x2_Ad, DateTime{100}, DateTime{200});
    entry.Reduce(TimeSpan{c.by});
    EXPECT_EQ(entry.StartTime().ticks, c.expectedStart) << "by " << c.by;
    EXPECT_EQ(entry.EndTime().ticks, 200);
  }
}

// Both limits count as active, so 100 and 200 are inside while 99 and 201 are outside. Extending
// by 10 moves the end to 210 and brings 201 inside, without changing the start.
TEST(TowersBoostsEntry, IsActiveIncludesBothEndsAndExtendMovesTheEnd) {
  TowersBoostsEntry entry(GlobalBoostTypes::Boost_x2_Ad, DateTime{100}, DateTime{200});
  EXPECT_FALSE(entry.IsActive(DateTime{99}));
  EXPECT_TRUE(entry.IsActive(DateTime{100}));
  EXPECT_TRUE(entry.IsActive(DateTime{200}));
  EXPECT_FALSE(entry.IsActive(DateTime{201}));
  entry.Extend(TimeSpan{10});
  EXPECT_EQ(entry.EndTime().ticks, 210);
  EXPECT_TRUE(entry.IsActive(DateTime{201}));
}

// The higher tier comes first, and within a tier the larger sum of perk values. The members are
// added in another order than expected, so insertion order cannot pass for sorting.
TEST(TowersTowerCrew, AllCrewMembersGoByTierThenPerkSortValue) {
  TowersTowerCrew crew;
  // Sort values: a level perk counts a tenth of its size, a percentage perk its size, negative
  // values by their size.
  crew.SetCrewMember("level2", "A", "x", 1, 10, {{CrewMemberPerkTypes::BonusLevel, 2.0F}});
  crew.SetCrewMember("income", "B", "x", 1, 10, {{CrewMemberPerkTypes::Income, 0.15F}});
  crew.SetCrewMember("duration", "C", "x", 1, 10, {{CrewMemberPerkTypes::Duration, -0.3F}});
  crew.SetCrewMember("rare", "D", "x", 3, 10, {});
  // Perks of one member add up: 0.1 for the income perk and a tenth of 1.0 for the level perk give
  // 0.2.
  crew.SetCrewMember("mixed", "E", "x", 2, 10,
                     {{CrewMemberPerkTypes::OfflineIncome, 0.1F},
                      {CrewMemberPerkTypes::BonusLevel, 1.0F}});

  std::vector<std::string> order;
  for (const auto* member : crew.GetAllCrewMembers()) order.push_back(*member->Id());
  // "rare" leads by tier 3 although it has no perks, and "mixed" follows with tier 2. Within tier
  // 1 the values are 0.3 for "duration", 0.2 for "level2" and 0.15 for "income".
  EXPECT_EQ(order, (std::vector<std::string>{"rare", "mixed", "duration", "level2", "income"}));
  // The sort value is the result of float arithmetic, so the comparison allows for rounding in the
  // last digits.
  EXPECT_FLOAT_EQ(crew.GetById("mixed")->GetPerkSortValue(), 0.2F);
  EXPECT_FLOAT_EQ(crew.GetById("level2")->GetPerkSortValue(), 0.2F);
  EXPECT_EQ(crew.Count(), 5);
}

TEST(TowersTowerCrew, SetCrewMemberReplacesTheMemberUnderItsIdentifier) {
  TowersTowerCrew crew;
  crew.SetCrewMember("m", "Old", "x", 1, 10, {{CrewMemberPerkTypes::Income, 0.1F}});
  // The same identifier replaces the whole record. Perks are not merged: Income ends at 0.3, not
  // at 0.1 or 0.4, and the count stays 1.
  crew.SetCrewMember("m", "New", "y", 2, 20,
                     {{CrewMemberPerkTypes::Duration, -0.2F}, {CrewMemberPerkTypes::Income, 0.3F}});
  EXPECT_EQ(crew.Count(), 1);
  const auto* member = crew.GetById("m");
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->Id(), "m");
  EXPECT_EQ(member->Name(), "New");
  EXPECT_EQ(member->PurchaseCost(), 20);
  ASSERT_EQ(member->Perks().size(), 2U);
  // Perks keep the order in which they were passed, which is also the order of the stored list.
  EXPECT_EQ(member->Perks()[0].Type(), CrewMemberPerkTypes::Duration);
  EXPECT_TRUE(member->HasPerk(CrewMemberPerkTypes::Income));
  EXPECT_FALSE(member->HasPerk(CrewMemberPerkTypes::BonusLevel));
  EXPECT_EQ(member->GetPerkValue(CrewMemberPerkTypes::Income), 0.3F);
  // A missing perk yields 0, so the value can be used without asking HasPerk. The two calls
  // together tell a missing perk from one whose value is 0.
  EXPECT_EQ(member->GetPerkValue(CrewMemberPerkTypes::BonusLevel), 0.0F);
  EXPECT_EQ(crew.GetById("other"), nullptr);
}

// Assignments are gathered over the floors of the tower, so "onFloor2" is left out although floor
// 1 does not hold it. The rest are ordered by tier: 3, 2, 1.
TEST(TowersTower, UnassignedCrewMembersLeaveOutThoseAssignedOnAnyFloor) {
  TowersTower tower("T");
  tower.Crew().SetCrewMember("low", "A", "x", 1, 10, {});
  tower.Crew().SetCrewMember("high", "B", "x", 3, 10, {});
  tower.Crew().SetCrewMember("mid", "C", "x", 2, 10, {});
  tower.Crew().SetCrewMember("onFloor2", "D", "x", 2, 10, {});
  tower.GetFloor(2).AssignCrewMember(1, 0, "onFloor2");
  tower.GetFloor(1).AssignCrewMember(0, 0, "mid");
  // After this, floor 1 still has an empty map for ship 0. It must not count as an assignment, so
  // "mid" is available again.
  tower.GetFloor(1).ResignCrewMember(0, 0);

  std::vector<std::string> ids;
  for (const auto* member : tower.GetUnassignedCrewMembers()) ids.push_back(*member->Id());
  EXPECT_EQ(ids, (std::vector<std::string>{"high", "mid", "low"}));
}

TEST(TowersTower, FloorCountsAndHighestFloors) {
  // A tower without floors must answer with 0 and false; a search for the highest floor has to
  // cope with the empty lookup.
  TowersTower empty("E");
  EXPECT_EQ(empty.UpgradeCount(), 0);
  EXPECT_FALSE(empty.IsClaimed());
  EXPECT_EQ(empty.HighestFloor(), 0);
  EXPECT_EQ(empty.GetHighestFloorId(), 0);

  TowersTower tower("T");
  tower.GetFloor(1).SetClaimed();
  tower.GetFloor(1).SetLevel(5);
  tower.GetFloor(2).SetClaimed();
  tower.GetFloor(2).SetLevel(3);
  tower.GetFloor(4).SetLevel(2);  // a level on an unclaimed floor is not counted
  tower.GetFloor(6);              // present, level 0
  // The sum covers the claimed floors 1 and 2: 5 + 3 = 8. Adding floor 4 as well would give 10.
  EXPECT_EQ(tower.UpgradeCount(), 8);
  // The unclaimed floors 4 and 6 do not prevent the tower from counting as claimed.
  EXPECT_TRUE(tower.IsClaimed());
  // The two highest floors differ in what they require. HighestFloor needs a level above 0,
  // claimed or not, and gives 4; GetHighestFloorId takes any floor that is present and gives 6.
  EXPECT_EQ(tower.HighestFloor(), 4);
  EXPECT_EQ(tower.GetHighestFloorId(), 6);
  EXPECT_EQ(tower.GetFloor(6).FloorId(), 6);
}

// The identifiers follow creation order, so Tower_02 stays ahead of Tower_01. The upgrade count
// adds the claimed levels of both towers, 4 + 7 = 11.
TEST(Towers, GetTowerCreatesTowersInOrderAndUpgradeCountSumsThem) {
  Towers towers;
  towers.GetTower("Tower_02").GetFloor(1).SetLevel(4);
  // The claim comes after the level here and before it on the other tower. The count comes out the
  // same, so the order of the two calls does not matter.
  towers.GetTower("Tower_02").GetFloor(1).SetClaimed();
  auto& first = towers.GetTower("Tower_01");
  first.GetFloor(3).SetClaimed();
  first.GetFloor(3).SetLevel(7);
  EXPECT_EQ(towers.GetTowerIds(), (std::vector<std::string>{"Tower_02", "Tower_01"}));
  EXPECT_EQ(towers.GetTower("Tower_01").TowerId(), "Tower_01");
  EXPECT_EQ(towers.UpgradeCount(), 11);
  // The repeated GetTower calls found the existing towers, so reading through them has added
  // nothing to the partition.
  EXPECT_EQ(towers.GetTowerIds().size(), 2U);
}

}  // namespace
}  // namespace Tamsel::SaveGame::DB
