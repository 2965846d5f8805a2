// The roof's income per second, computed again only when it can have changed: it follows every
// action of the player through the tower's bus, the modifiers of the moment and the stored state
// it is given.
#include "game/tower/tower_income_watch.h"

#include <gtest/gtest.h>

#include "economy_fixture.h"
#include "game/crew/crew_assignment.h"
#include "game/ships/income_util.h"

namespace varnok::game::testing {
namespace {

using Tamsel::SaveGame::DB::Towers;

TEST(TowerIncomeWatch, FollowsThePlayersActionsTheModifiersAndTheStoredState) {
  EconomyFixture f;
  f.currency.SetCredits(1e9);
  RecordingScope scope;
  TowerIncomeWatch watch;
  EarningModifiers modifiers;
  const auto& towers = f.saveGame->Get<Towers>();
  const auto watched = [&] { return watch.IncomePerSecond(&f.t.tower, towers, modifiers); };
  const auto computed = [&] {
    return IncomeUtil::getTowerIncomePerSecond(&f.t.tower, f.saveGame->Get<Towers>(), false, false,
                                               modifiers);
  };

  ASSERT_TRUE(ClaimFloor(f.Actions(), f.t.tower, 1));
  EXPECT_EQ(watched(), 0) << "no crew yet";
  const crewmember::CrewSlot seat{f.t.tower.id, 1, 0, 0};
  crewmember::AssignCrewMember(*f.saveGame, &scope.Bus(), seat, "pilot");
  EXPECT_DOUBLE_EQ(watched(), 10) << "a crewed ship: rate 100 per 10 s";
  ASSERT_TRUE(UpgradeFloor(f.Actions(), f.t.tower, 1).upgraded);
  EXPECT_DOUBLE_EQ(watched(), 20);
  ASSERT_TRUE(ClaimFloor(f.Actions(), f.t.tower, 2));
  crewmember::AssignCrewMember(*f.saveGame, &scope.Bus(), {f.t.tower.id, 2, 0, 0}, "second");
  EXPECT_DOUBLE_EQ(watched(), 30);
  crewmember::ResignCrewMember(*f.saveGame, &scope.Bus(), seat);
  EXPECT_DOUBLE_EQ(watched(), 10);

  // The modifiers of the moment: a credits factor, the VIP ship, a premium amount.
  modifiers.towerCreditsFactor = 2;
  EXPECT_DOUBLE_EQ(watched(), 20);
  modifiers.vipShip = true;
  EXPECT_DOUBLE_EQ(watched(), 40);
  modifiers.premiumOnlineIncome = 3;
  EXPECT_DOUBLE_EQ(watched(), computed());
  EXPECT_DOUBLE_EQ(watched(), 120);

  // Other stored towers, and another tower.
  Towers copy = towers;
  copy.GetTower(f.t.tower.id).GetFloor(2).SetLevel(3);
  EXPECT_DOUBLE_EQ(watch.IncomePerSecond(&f.t.tower, copy, modifiers), 360);
  EXPECT_EQ(watch.IncomePerSecond(nullptr, copy, modifiers), 0);
  EXPECT_DOUBLE_EQ(watched(), 120);
}

TEST(TowerIncomeWatch, WithoutARunningTowerEveryReadComputes) {
  ShipTower t;
  t.Claim(1, 1).AssignCrewMember(0, 0, "pilot");
  TowerIncomeWatch watch;
  EXPECT_DOUBLE_EQ(watch.IncomePerSecond(&t.tower, t.towers, {}), 10);
  t.Stored(1).SetLevel(4);
  EXPECT_DOUBLE_EQ(watch.IncomePerSecond(&t.tower, t.towers, {}), 40);
  {
    // A tower that starts running may have changed its floors unheard.
    RecordingScope scope;
    t.Stored(1).SetLevel(5);
    EXPECT_DOUBLE_EQ(watch.IncomePerSecond(&t.tower, t.towers, {}), 50);
  }
  t.Stored(1).SetLevel(6);
  EXPECT_DOUBLE_EQ(watch.IncomePerSecond(&t.tower, t.towers, {}), 60);
}

}  // namespace
}  // namespace varnok::game::testing
