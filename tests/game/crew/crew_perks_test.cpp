// Perk kinds and their texts, the perk sums of one ship, and the crew transactions.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "game/crew/crew_member_boost_helper.h"
#include "game/crew/crew_transactions.h"
#include "memory_game_state.h"
#include "wire_interface.h"
#include "savegame/inventory.h"
#include "savegame/towers.h"

namespace varnok::crewmember {
namespace {

using game::testing::MemoryGameState;
using Tamsel::SaveGame::DB::Inventory;
using Tamsel::SaveGame::DB::Towers;
using Tamsel::SaveGame::DB::TowersTowerCrewMember;
using P = CrewMemberPerkTypes;
namespace tx = Tamsel::SaveGame::Transactions;

// A fixed instant in place of the running clock, so that the credits time stored by a transaction
// can be compared exactly with the value handed in.
constexpr DateTime at{638'000'000'000'000'000};

// Each row is checked three ways: whether the kind is shown as a percentage, whether it counts as
// negative, and the printed text. The two flags belong to the kind alone, while the text needs the
// value as well.
TEST(CrewMemberPerkTypes, SetsAndTexts) {
  struct Row {
    P type;
    bool percentage, negative;
    float value;
    const char* text;
  };
  // The rows 2.5 and 3.5 pin the rounding together: rounding half up would print +3 for the first,
  // and cutting off the fraction would print +3 for the second. A value that rounds to 0 still
  // carries its plus sign, as 0.005 gives +0%.
  const Row rows[] = {
      {P::None, false, false, 0, "+0"},
      {P::Income, true, false, 0.15F, "+15%"},
      {P::OfflineIncome, true, false, 0.125F, "+12%"},  // half to even
      {P::Duration, true, true, -0.1F, "-10%"},
      {P::ExtraLootChance, true, false, 0.005F, "+0%"},
      {P::BonusLevel, false, false, 2, "+2"},
      {P::BonusLevel, false, false, 2.5F, "+2"},
      {P::BonusLevel, false, false, 3.5F, "+4"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(CrewMemberPerkTypesExtension::isPercentage(row.type), row.percentage);
    EXPECT_EQ(CrewMemberPerkTypesExtension::isNegative(row.type), row.negative);
    EXPECT_EQ(CrewMemberPerkTypesExtension::formatValueString(row.type, row.value), row.text);
  }
}

// Both members are built from the same arguments, so differing ids show that the id is not derived
// from the name, the character or the perks.
TEST(CrewMember, ABuiltMemberWithoutAnIdGetsANewGuid) {
  const TowersTowerCrewMember first("Ana X", "alien_f", 2, 100, {{P::Income, 0.1F}});
  const TowersTowerCrewMember second("Ana X", "alien_f", 2, 100, {{P::Income, 0.1F}});
  // The fixed 4 and the group [89ab] are the version and variant digits of a random (version 4)
  // UUID. regex_match must cover the whole string, so braces, upper-case digits or extra text
  // would fail.
  const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  // A fatal check, because the next line dereferences the optional.
  ASSERT_TRUE(first.Id().has_value());
  EXPECT_TRUE(std::regex_match(*first.Id(), guid)) << *first.Id();
  EXPECT_NE(first.Id(), second.Id());
  EXPECT_EQ(first.Name(), "Ana X");
  // With a single perk the sort value is that perk's value.
  EXPECT_FLOAT_EQ(first.GetPerkSortValue(), 0.1F);
}

// GoogleTest builds the fixture anew for each test, so every test starts from its own empty state
// and hires its own crew.
struct ShipPerks : ::testing::Test {
  MemoryGameState state;

  // Writes the member straight into the crew of Tower_01 without a transaction. The id doubles as
  // the name, and the other fixed values play no part in the sums. Hiring alone seats nobody: a
  // member counts for a ship only after Seat.
  void Hire(const std::string& id, TowersTowerCrewMember::PerkValues perks) {
    state.Edit<Towers>().GetTower("Tower_01").Crew().SetCrewMember(id, id, "c", 1, 10, perks);
  }
  // Goes through the real assign transaction, so the sums are read from the state that applying it
  // leaves behind. The id is not checked against the crew, which is what lets a test seat an
  // unknown one.
  void Seat(int floor, int ship, int slot, const std::string& id) {
    state.ApplyTransaction(std::make_shared<tx::AssignCrewMemberTransaction>("Tower_01", floor,
                                                                             ship, slot, id));
  }
  // Reads the partition again on each call, so the result reflects the transactions applied up to
  // then.
  ShipPerkSums Sums(const std::string& tower, int floor, int ship) {
    return CrewMemberBoostHelper::GetShipPerks(state.Get<Towers>(), tower, floor, ship);
  }
};

// Ship 0 on floor 1 carries a and b: income 0.1 + 0.25 = 0.35, level 1 + 0.9 = 1.9 and duration
// -0.2. The members on ship 1 and on floor 2 must not leak into those sums.
TEST_F(ShipPerks, SumsPerShip) {
  Hire("a", {{P::Income, 0.1F}, {P::BonusLevel, 1}});
  Hire("b", {{P::Income, 0.25F}, {P::BonusLevel, 0.9F}, {P::Duration, -0.2F}});
  Hire("c", {{P::Income, 0.5F}, {P::ExtraLootChance, 1}});
  Hire("d", {{P::OfflineIncome, 0.3F}});
  Seat(1, 0, 0, "a");
  Seat(1, 0, 1, "b");
  Seat(1, 0, 2, "ghost");  // an id missing from the crew adds nothing
  Seat(1, 1, 0, "c");      // another ship of the same floor
  Seat(2, 0, 0, "d");      // another floor

  struct Case {
    const char* name;
    std::string tower;
    int floor, ship;
    // Filled by position in the order bonusLevel, income, offlineIncome, duration,
    // extraLootChance. The fields are all numbers, so reordering them in ShipPerkSums would still
    // compile here and compare the wrong ones.
    ShipPerkSums expected;
  };
  // The last three cases ask for places where nobody is seated. They expect a default
  // ShipPerkSums, that is zeros and no exception.
  const Case cases[] = {
      {"two members on one ship", "Tower_01", 1, 0, {1.9F, 0.35F, 0, -0.2F, 0}},
      {"the other ship", "Tower_01", 1, 1, {0, 0.5F, 0, 0, 1}},
      {"another floor", "Tower_01", 2, 0, {0, 0, 0.3F, 0, 0}},
      {"a ship without slots", "Tower_01", 1, 3, {}},
      {"a floor not stored", "Tower_01", 7, 0, {}},
      {"a tower not stored", "Tower_05", 1, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShipPerkSums sums = Sums(c.tower, c.floor, c.ship);
    // Compared with a tolerance of a few float steps, since adding values such as 0.1 and 0.25 in
    // binary does not have to hit the literal exactly.
    EXPECT_FLOAT_EQ(sums.bonusLevel, c.expected.bonusLevel);
    EXPECT_FLOAT_EQ(sums.income, c.expected.income);
    EXPECT_FLOAT_EQ(sums.offlineIncome, c.expected.offlineIncome);
    EXPECT_FLOAT_EQ(sums.duration, c.expected.duration);
    EXPECT_FLOAT_EQ(sums.extraLootChance, c.expected.extraLootChance);
  }
  // 1 + 0.9 raises the looked-up level by 1, not 2.
  EXPECT_EQ(Sums("Tower_01", 1, 0).LevelBonus(), 1);
  // Asking for one perk kind must agree with the matching field of the full sums.
  EXPECT_FLOAT_EQ(CrewMemberBoostHelper::GetBoostPerShip(P::Income, state.Get<Towers>(),
                                                         "Tower_01", 1, 0),
                  0.35F);
  // Has to come after the cases above: it shows that asking for the perks of an unknown tower did
  // not create that tower.
  EXPECT_FALSE(state.Get<Towers>().TowerLookup().contains("Tower_05"));
}

TEST_F(ShipPerks, AssignReplacesAndResignEmpties) {
  Hire("a", {{P::Income, 0.1F}});
  Hire("b", {{P::Income, 0.25F}});
  Seat(1, 0, 0, "a");
  Seat(1, 0, 0, "b");  // replaces a, who becomes unassigned
  const auto& tower = state.Get<Towers>().TowerLookup().at("Tower_01");
  // The size is a fatal check because the next line reads element 0.
  ASSERT_EQ(tower.GetUnassignedCrewMembers().size(), 1U);
  EXPECT_EQ(tower.GetUnassignedCrewMembers()[0]->Id(), "a");
  EXPECT_FLOAT_EQ(Sums("Tower_01", 1, 0).income, 0.25F);

  state.ApplyTransaction(std::make_shared<tx::ResignCrewMemberTransaction>("Tower_01", 1, 0, 5));
  EXPECT_FLOAT_EQ(Sums("Tower_01", 1, 0).income, 0.25F);  // an empty slot: nothing changes
  // Slot 0 is the one b sits in, so this resignation takes the last member off the ship.
  state.ApplyTransaction(std::make_shared<tx::ResignCrewMemberTransaction>("Tower_01", 1, 0, 0));
  const auto& floor = state.Get<Towers>().TowerLookup().at("Tower_01").FloorLookup().at(1);
  EXPECT_FALSE(floor.HasAssignedCrewMember(0));
  EXPECT_TRUE(floor.AssignedCrewLookup().contains(0));  // the ship keeps its empty slot map
  // Exact comparison is fine here: with nobody seated nothing is added, so the fields stay at
  // their initial values.
  EXPECT_EQ(Sums("Tower_01", 1, 0), ShipPerkSums{});

  // Resigning on a floor that is not stored creates nothing.
  state.ApplyTransaction(std::make_shared<tx::ResignCrewMemberTransaction>("Tower_01", 9, 0, 0));
  EXPECT_FALSE(state.Get<Towers>().TowerLookup().at("Tower_01").FloorLookup().contains(9));
}

TEST(CrewTransactions, AddCrewMemberStoresTheMemberAndTheCreditsSnapshot) {
  MemoryGameState state;
  auto add = std::make_shared<tx::AddCrewMemberTransaction>();
  add->towerId = "Tower_01";
  add->crewMemberId = "m1";
  add->name = "Ana X";
  add->characterId = "alien_f";
  add->tier = 3;
  add->purchaseCost = 250;
  add->perks = {{P::Income, 0.12F}, {P::BonusLevel, 2}};
  add->creditsBalance = 750;
  add->time = at;
  state.ApplyTransaction(add);
  // The same object is applied twice with only the name changed, so a count of 1 together with the
  // new name shows a replacement and not a second entry.
  add->name = "Ana Y";  // the same id again replaces the member
  state.ApplyTransaction(add);

  const auto& crew = state.Get<Towers>().TowerLookup().at("Tower_01").Crew();
  ASSERT_EQ(crew.Count(), 1);
  const TowersTowerCrewMember* member = crew.GetById("m1");
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->Name(), "Ana Y");
  EXPECT_EQ(member->CharacterId(), "alien_f");
  EXPECT_EQ(member->Tier(), 3);
  EXPECT_EQ(member->PurchaseCost(), 250);
  ASSERT_EQ(member->Perks().size(), 2U);
  EXPECT_EQ(member->Perks()[1].Type(), P::BonusLevel);
  EXPECT_EQ(member->Perks()[1].Value(), 2);
  // The balance is stored as it was sent: the cost of 250 is not taken off again, not even after
  // the second application.
  EXPECT_EQ(state.Get<Inventory>().currencies.Credits(), 750);
  EXPECT_EQ(state.Get<Inventory>().currencies.CreditsTimestamp(), at);

  // Without an id there is nothing to store under: refused, nothing changed.
  auto nameless = std::make_shared<tx::AddCrewMemberTransaction>();
  nameless->towerId = "Tower_01";
  // A balance of 1 would show up in the inventory if the credits were written although the member
  // is refused.
  nameless->creditsBalance = 1;
  EXPECT_THROW(state.ApplyTransaction(nameless), gamedb::InvalidStateException);
  EXPECT_EQ(state.Get<Inventory>().currencies.Credits(), 750);
}

TEST(CrewTransactions, NamesFieldsAndNeededPartitionsAreTheWireInterface) {
  // Names are spelled out as literals, so changing one in the transaction types fails here.
  const game::testing::TransactionInterface rows[] = {
      {&gamedb::GameDBType::Of<tx::AddCrewMemberTransaction>(), "AddCrewMember",
       {"Inventory", "Towers"},
       {"towerId", "crewMemberId", "name", "characterId", "tier", "purchaseCost", "perks",
        "creditsBalance", "time"}},
      {&gamedb::GameDBType::Of<tx::AssignCrewMemberTransaction>(), "AssignCrewMember", {"Towers"},
       {"towerId", "floorId", "shipId", "slot", "crewMemberId"}},
      {&gamedb::GameDBType::Of<tx::ResignCrewMemberTransaction>(), "ResignCrewMember", {"Towers"},
       {"towerId", "floorId", "shipId", "slot"}},
  };
  for (const auto& row : rows) game::testing::ExpectWireInterface(row);
  std::vector<std::string> perkFields;
  // CrewPerkData is nested inside a transaction and is none itself, so its field names are read
  // from its record type and not through a row above.
  for (const auto& member : tx::CrewPerkData::StaticRecordType().GetSerializableMembers())
    perkFields.emplace_back(member.name);
  EXPECT_EQ(perkFields, (std::vector<std::string>{"type", "value"}));
}

}  // namespace
}  // namespace varnok::crewmember
