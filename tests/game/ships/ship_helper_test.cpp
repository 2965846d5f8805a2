// The ship formulas and the tower incomes built from them, with their 32- and 64-bit steps.
#include "game/ships/ship_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ships/income_util.h"
#include "ship_fixture.h"

namespace varnok::game {
namespace {

using testing::ShipTower;

// The callback ignores its four arguments and returns its own copy of `perks`, so each ship asked
// about gets the same perks and the other modifiers keep their defaults.
EarningModifiers WithPerks(ShipPerks perks) {
  EarningModifiers modifiers;
  modifiers.crewPerks = [perks](const auto&, const std::string&, int32_t, int32_t) { return perks; };
  return modifiers;
}

// Online and offline income each use their own perk and premium: the first row gives 100 · (1 +
// 0.5) · 2 = 300 online but leaves 100 offline, and the third gives 100 · (1 + 1) · 3 = 600
// offline but leaves 100 online.
TEST(ShipHelper, DeliveryTakesTheIncomePerkAndAPremiumAmountOfAtLeastOne) {
  struct Case {
    float income, onlinePremium, offlineIncome, offlinePremium;
    double online, offline;
  };
  const std::vector<Case> table{
      {0.5f, 2, 0, 0, 300, 100},     // rate 100 at level 1
      {0.5f, 0.5f, 0, 0, 150, 100},  // a premium amount below 1 is ignored
      {0, 1, 1, 3, 100, 600},
      {0, 0, -0.5f, 0, 100, 50},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(std::to_string(c.income) + " " + std::to_string(c.onlinePremium));
    ShipTower t;
    t.Claim(1, 1);
    auto modifiers = WithPerks({.income = c.income, .offlineIncome = c.offlineIncome});
    modifiers.premiumOnlineIncome = c.onlinePremium;
    modifiers.premiumOfflineIncome = c.offlinePremium;
    // Floor ids count from 1 and ship indices from 0, so this is the first ship of the first
    // floor.
    EXPECT_DOUBLE_EQ(ShipHelper::GetShipIncome(t.tower, t.towers, 1, 0, modifiers), c.online);
    EXPECT_DOUBLE_EQ(ShipHelper::GetOfflineShipIncome(t.tower, t.towers, 1, 0, modifiers),
                     c.offline);
  }
}

// The two speed factors are added before they multiply: the fourth row gives 10 · (1 - 0.25 - 0.2)
// = 5.5 s, where multiplying them one by one would give 6 s.
TEST(ShipHelper, DurationMultipliesPerkAndSpeedButNeverUndercutsTheFlights) {
  struct Case {
    float duration, premiumSpeed, globalSpeed, flights;
    double expected;
  };
  // The factors are written as floats widened to double because a plain 0.8 differs from 0.8f by
  // far more than EXPECT_DOUBLE_EQ tolerates.
  const std::vector<Case> table{
      {-0.2f, 0, -0.5f, 1, 10 * double(0.8f) * 0.5},  // 4 s
      {-0.2f, 0, -0.5f, 3, 6},                         // the flights (3 + 3) are longer
      {0, 0, 0.5f, 1, 10},                             // a positive global factor never slows
      {0, -0.25f, -0.2f, 1, 10 * double(1 - 0.25f - 0.2f)},
      {-0.2f, 0, 0, 1, 10 * double(0.8f)},             // a fifth shorter: 8 s
  };
  for (const Case& c : table) {
    SCOPED_TRACE(std::to_string(c.duration) + " " + std::to_string(c.globalSpeed));
    ShipTower t;
    // Both flights get the same length, so the lower bound is twice `flights`: 2 s has no effect
    // in the rows with 1, while 6 s replaces the 4 s of the second row.
    t.ship.flyInLength = t.ship.flyOutLength = c.flights;
    t.Claim(1, 1);
    auto modifiers = WithPerks({.duration = c.duration});
    modifiers.premiumShipSpeed = c.premiumSpeed;
    modifiers.globalShipSpeed = c.globalSpeed;
    EXPECT_DOUBLE_EQ(ShipHelper::GetShipDuration(t.tower, t.towers, 1, 0, modifiers), c.expected);
  }
}

// The bonus loses its fraction towards zero before it is added: 1.9 counts as 1 and reads level 4,
// and -1.5 counts as -1 and reads level 2, where cutting the sum 1.5 would read level 1. The huge
// bonuses fit no 32-bit integer, so they must be limited before any conversion; they end at levels
// 50 and 1.
TEST(ShipHelper, BonusLevelsRaiseTheLevelReadButStayInsideTheLevelTable) {
  struct Case {
    int level;
    float bonus;
    double rate;
  };
  const std::vector<Case> table{
      {3, 0, 300},  {3, 1.9f, 400},   {3, 2, 500},     {3, -1.5f, 200},
      {50, 1, 5000},  // at the maximum level a bonus reads the last entry
      {49, 3, 5000},  {3, 1e30f, 5000}, {3, -1e30f, 100},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(std::to_string(c.level) + " + " + std::to_string(c.bonus));
    ShipTower t;
    t.Claim(1, c.level);
    EXPECT_DOUBLE_EQ(ShipHelper::GetShipIncome(t.tower, t.towers, 1, 0, WithPerks({.bonusLevel = c.bonus})),
                     c.rate);
  }
}

TEST(ShipHelper, IncomePerSecondCountsCrewedShipsOnly) {
  ShipTower t;
  // A reference into `t.towers`, so the pilot assigned through it counts in the next call: 200
  // credits per 10 s make 20.
  auto& floor = t.Claim(1, 2);
  EXPECT_EQ(ShipHelper::GetShipIncomePerSecond(t.tower, t.towers, 1, 0, {}), 0);
  floor.AssignCrewMember(0, 0, "pilot");
  EXPECT_DOUBLE_EQ(ShipHelper::GetShipIncomePerSecond(t.tower, t.towers, 1, 0, {}), 20);
  // Floor 2 has balancing data but was not claimed, so the zero comes from the stored state.
  EXPECT_EQ(ShipHelper::GetShipIncomePerSecond(t.tower, t.towers, 2, 0, {}), 0)
      << "an unstored floor is an empty one";
}

// Factors of 0 and 0.5 leave the 100 credits whole, so a missing or reducing factor takes nothing
// away.
TEST(BoostedTowerCredits, TheCreditsFactorAppliesOnlyAboveOne) {
  struct Case {
    float factor;
    double credits;
  };
  for (const Case& c : std::vector<Case>{{1.0f, 100}, {3.0f, 300}, {0.5f, 100}, {0, 100}, {1.5f, 150}}) {
    EXPECT_DOUBLE_EQ(BoostedTowerCredits(100, c.factor), c.credits) << c.factor;
  }
}

// The first flag adds the uncrewed ships and the second leaves the VIP ship out. Both floors earn
// 2 per second, so all ships make 4; the credits factor doubles that to 8 and the VIP ship doubles
// it again to 16.
TEST(IncomeUtil, PilotsCreditsFactorAndTheVipShip) {
  ShipTower t;
  // Floor 1: a crewed ship earning 2 per second; floor 2: an uncrewed ship of base 10 per 5 s.
  t.Floor(1).balancing[0] = {.cost = 0, .productionRate = 20, .productionTime = 10, .shipCount = 1};
  // Both floors stay at level 1, which reads entry 0, so replacing that entry is enough.
  t.Floor(2).balancing[0] = {.cost = 0, .productionRate = 10, .productionTime = 5, .shipCount = 1};
  t.Claim(1, 1).AssignCrewMember(0, 0, "pilot");
  t.Claim(2, 1);
  EarningModifiers boosted;
  boosted.towerCreditsFactor = 2;
  boosted.vipShip = true;
  EXPECT_DOUBLE_EQ(IncomeUtil::getTowerIncomePerSecond(&t.tower, t.towers, false, true, {}), 2);
  EXPECT_DOUBLE_EQ(IncomeUtil::getTowerIncomePerSecond(&t.tower, t.towers, true, true, {}), 4);
  EXPECT_DOUBLE_EQ(IncomeUtil::getTowerIncomePerSecond(&t.tower, t.towers, true, false, boosted), 16);
  EXPECT_DOUBLE_EQ(IncomeUtil::getTowerIncomePerSecond(&t.tower, t.towers, true, true, boosted), 8);
  EXPECT_EQ(IncomeUtil::getTowerIncomePerSecond(nullptr, t.towers, true, false, boosted), 0);
  // The same tower listed twice is counted twice, 4 + 4, as the list is not reduced to distinct
  // towers.
  EXPECT_DOUBLE_EQ(IncomeUtil::GetIncomePerSecond({&t.tower, &t.tower}, t.towers, true, true, {}), 8);

  // The VIP ship: the crewed income over its round, times an online premium above 1.
  boosted.premiumOnlineIncome = 1.5f;
  // The VIP ship's own share is left out here, since its income is derived from what the crewed
  // ships earn.
  EXPECT_DOUBLE_EQ(ShipHelper::GetVipShipIncomePerSecond(t.tower, t.towers, boosted),
                   IncomeUtil::getTowerIncomePerSecond(&t.tower, t.towers, false, true, boosted));
  EXPECT_DOUBLE_EQ(ShipHelper::GetVipShipIncome(t.tower, t.towers, boosted),
                   ShipHelper::GetVipShipIncomePerSecond(t.tower, t.towers, boosted) * 20 * 1.5);
  EXPECT_EQ(ShipHelper::GetVipShipDuration(t.tower), 20);
}

}  // namespace
}  // namespace varnok::game
