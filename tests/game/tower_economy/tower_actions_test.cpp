// The player's actions: their checks, what each changes in the save game and in memory, and what
// the tower hears, in order.
#include "game/tower/economy/tower_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy_fixture.h"
#include "savegame/inventory.h"
#include "savegame/towers.h"

namespace varnok::game {
namespace {

using testing::EconomyFixture;
using testing::RecordingScope;

// Runs claims, upgrades and purchases against a fixture and compares their results with the save
// game, the balance in memory and the stored balance. The tests set the credits before acting, so
// that a refusal can be put down to one cause: too little money, a missing floor or ship, or a
// limit reached. A refused action leaves the balance as it was. Where messages are compared, the
// recorder is opened before the action, because they go to the scope alive at that moment.
TEST(TowerActions, ClaimingAFloorChecksItsPriceAndNeverClaimsTwice) {
  EconomyFixture f;
  RecordingScope scope;
  f.currency.SetCredits(9);  // the claim price of a floor is its level-1 cost: 10
  EXPECT_FALSE(ClaimFloor(f.Actions(), f.t.tower, 1));
  // The refusal comes before anything is written: with 9 credits against a price of 10, the save
  // game does not even gain an entry for the tower.
  EXPECT_EQ(f.saveGame->Get<Tamsel::SaveGame::DB::Towers>().FindTower(f.t.tower.id), nullptr);

  f.currency.SetCredits(25);
  ASSERT_TRUE(ClaimFloor(f.Actions(), f.t.tower, 1));
  EXPECT_TRUE(f.Floor(1).IsClaimed());
  EXPECT_EQ(f.Floor(1).Level(), 1);
  EXPECT_EQ(f.currency.Credits(), 15);
  EXPECT_EQ(f.StoredCredits(), 15) << "the transaction carries the balance after the action";
  EXPECT_EQ(scope.messages, (std::vector<std::string>{"FloorResearch", "FloorClaim"}));
  EXPECT_EQ(f.events, std::vector<std::string>{"UnlockFloor/Tower_01/1"});

  EXPECT_FALSE(ClaimFloor(f.Actions(), f.t.tower, 1)) << "a claimed floor keeps its level";
  EXPECT_FALSE(ClaimFloor(f.Actions(), f.t.tower, 4)) << "no such floor";
  EXPECT_EQ(f.currency.Credits(), 15);
}

TEST(TowerActions, UpgradesStopAtTheMaximumLevelAndAtTheEndOfTheLevelTable) {
  EconomyFixture f;
  RecordingScope scope;
  f.t.tower.maxFloorLevel = 3;
  f.currency.SetCredits(1000);
  EXPECT_FALSE(UpgradeFloor(f.Actions(), f.t.tower, 1).upgraded) << "an unclaimed floor";
  ASSERT_TRUE(ClaimFloor(f.Actions(), f.t.tower, 1));
  EXPECT_TRUE(UpgradeFloor(f.Actions(), f.t.tower, 1).upgraded);  // to 2
  EXPECT_TRUE(UpgradeFloor(f.Actions(), f.t.tower, 1).upgraded);  // maxFloorLevel - 1 to 3
  EXPECT_FALSE(UpgradeFloor(f.Actions(), f.t.tower, 1).upgraded);
  EXPECT_EQ(f.Floor(1).Level(), 3);
  // Each step costs ten times the level it reaches: 10 for the claim, 20 for level 2 and 30 for
  // level 3, which leaves 940. The refused calls take nothing.
  EXPECT_EQ(f.currency.Credits(), 1000 - 10 - 20 - 30);
  EXPECT_EQ(f.StoredCredits(), f.currency.Credits());

  // A level table shorter than the tower's maximum ends the upgrades where it ends.
  f.t.tower.maxFloorLevel = 40;
  // Three entries cover levels 1 to 3, and the floor already stands at 3. With the maximum now 40,
  // the refusal can come from the table alone.
  f.t.Floor(1).balancing.resize(3);
  EXPECT_TRUE(IsAtMaxLevel(f.t.tower, 1, 3));
  EXPECT_FALSE(UpgradeFloor(f.Actions(), f.t.tower, 1).upgraded);

  // Twelve entries leave level 2 within the table, and the balance is cut to 5 after the claim has
  // been paid, so the price is the one reason left for the refusal.
  f.t.Floor(2).balancing.resize(12);
  ASSERT_TRUE(ClaimFloor(f.Actions(), f.t.tower, 2));
  f.currency.SetCredits(5);
  EXPECT_FALSE(UpgradeFloor(f.Actions(), f.t.tower, 2).upgraded) << "20 is above 5";
  EXPECT_EQ(f.Floor(2).Level(), 1);
  EXPECT_EQ(scope.messages, (std::vector<std::string>{"FloorResearch", "FloorClaim", "FloorUpgrade",
                                                      "FloorUpgrade", "FloorResearch", "FloorClaim"}));
}

TEST(TowerActions, AMilestoneLevelIsTrackedAndNamed) {
  EconomyFixture f;
  f.t.Floor(1).unlocks.entries = {{3, balancing::FloorUnlockType::Bonus_50},
                                  {5, balancing::FloorUnlockType::Bonus_100}};
  f.currency.SetCredits(1e6);
  ASSERT_TRUE(ClaimFloor(f.Actions(), f.t.tower, 1));
  std::vector<std::optional<balancing::FloorUnlockType>> milestones;
  // The claim leaves the floor at level 1, so the four calls reach levels 2, 3, 4 and 5. The
  // entries at 3 and 5 make the second and fourth results carry a milestone.
  for (int i = 0; i < 4; ++i) milestones.push_back(UpgradeFloor(f.Actions(), f.t.tower, 1).milestone);
  EXPECT_EQ(milestones, (std::vector<std::optional<balancing::FloorUnlockType>>{
                            std::nullopt, balancing::FloorUnlockType::Bonus_50, std::nullopt,
                            balancing::FloorUnlockType::Bonus_100}));
  EXPECT_EQ(f.events, (std::vector<std::string>{"UnlockFloor/Tower_01/1", "UpgradeFloor/Tower_01/1/3",
                                                "UpgradeFloor/Tower_01/1/5"}));
}

TEST(TowerActions, RepeatedUpgradesOfOneFloorReachTheLogAsOneEntry) {
  EconomyFixture f;
  f.currency.SetCredits(1e6);
  ASSERT_TRUE(ClaimFloor(f.Actions(), f.t.tower, 1));
  ASSERT_TRUE(ClaimFloor(f.Actions(), f.t.tower, 2));
  varnok::testing::SettleOnHost(f.host);
  // The count is read once the two claims have settled, so the difference further down comes from
  // the five upgrades.
  const int before = f.saveGame->Context().QueuedTransactions();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(UpgradeFloor(f.Actions(), f.t.tower, 1).upgraded);
  ASSERT_TRUE(UpgradeFloor(f.Actions(), f.t.tower, 2).upgraded);
  // The merge window closes 2 s after the last upgrade.
  f.host.RunFor(3);
  varnok::testing::SettleOnHost(f.host);
  EXPECT_EQ(f.saveGame->Context().QueuedTransactions(), before + 2)
      << "four upgrades of floor 1 in one entry, floor 2's upgrade in its own";
  EXPECT_EQ(f.Floor(1).Level(), 5);
  // Dropping the three earlier upgrades of floor 1 loses no money, because an upgrade carries the
  // balance after it and not a difference.
  EXPECT_EQ(f.StoredCredits(), f.currency.Credits());
}

TEST(TowerActions, AShipIsBoughtOnceAtItsUnlockLevelAndPrice) {
  EconomyFixture f;
  RecordingScope scope;
  f.currency.SetCredits(1e5);
  ASSERT_TRUE(ClaimFloor(f.Actions(), f.t.tower, 1));
  scope.messages.clear();
  EXPECT_FALSE(BuyShip(f.Actions(), f.t.tower, 1, 0)) << "ship 0 comes with the floor";
  EXPECT_FALSE(BuyShip(f.Actions(), f.t.tower, 1, 1)) << "ship 1 unlocks at level 10";
  for (int level = 2; level <= 10; ++level) ASSERT_TRUE(UpgradeFloor(f.Actions(), f.t.tower, 1).upgraded);
  scope.messages.clear();
  f.events.clear();
  const double credits = f.currency.Credits();
  ASSERT_TRUE(BuyShip(f.Actions(), f.t.tower, 1, 1));
  EXPECT_TRUE(f.Floor(1).HasBoughtShip(1));
  EXPECT_EQ(f.currency.Credits(), credits - 500);
  EXPECT_EQ(f.StoredCredits(), credits - 500);
  // The lists were cleared after the nine upgrades, so the FloorUpgrade message comes from the
  // purchase itself and precedes ShipBought.
  EXPECT_EQ(scope.messages, (std::vector<std::string>{"FloorUpgrade", "ShipBought"}));
  EXPECT_EQ(f.events, std::vector<std::string>{"UnlockShip/Tower_01/1/1"});
  EXPECT_FALSE(BuyShip(f.Actions(), f.t.tower, 1, 1)) << "bought already";
  EXPECT_FALSE(BuyShip(f.Actions(), f.t.tower, 1, 4)) << "the floor has four ships";
  EXPECT_FALSE(BuyShip(f.Actions(), f.t.tower, 1, -1));
  EXPECT_EQ(f.currency.Credits(), credits - 500);
}

TEST(TowerActions, ATowerIsClaimedOnceAtItsUnlockCost) {
  EconomyFixture f;
  balancing::TowerBalancing second = f.t.tower;
  second.id = "Tower_02";
  // previousTower points into the fixture, so the copy depends on f.t.tower staying in place. From
  // 12 credits the price of 10 leaves 2.
  second.unlockBalancing = {.isFree = false, .previousTower = &f.t.tower, .costLevel = 2};
  f.currency.SetCredits(5);
  EXPECT_FALSE(ClaimTower(f.Actions(), second)) << "the claim price of floor 2 is 10";
  f.currency.SetCredits(12);
  ASSERT_TRUE(ClaimTower(f.Actions(), second));
  EXPECT_EQ(f.currency.Credits(), 2);
  EXPECT_TRUE(f.saveGame->Get<Tamsel::SaveGame::DB::Towers>().FindTower("Tower_02")->IsClaimed());
  EXPECT_FALSE(ClaimTower(f.Actions(), second));
}

TEST(TowerActions, WithoutARunningTowerTheMessagesAreDropped) {
  EconomyFixture f;
  f.currency.SetCredits(100);
  ASSERT_EQ(TowerScope::Current(), nullptr);
  EXPECT_TRUE(ClaimFloor(f.Actions(), f.t.tower, 1));
  // Opened after the claim, this recorder stays empty: messages are not held back for a later
  // listener, and the claim succeeds without one.
  RecordingScope later;
  EXPECT_TRUE(later.messages.empty());
}

}  // namespace
}  // namespace varnok::game
