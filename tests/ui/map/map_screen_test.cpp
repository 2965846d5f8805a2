// The map: which entry offers entering, claiming or a locked claim; claiming through the tower
// action; entering another tower through the clear scene and the current one without a switch;
// and the pending credits of the other towers, shown at once and then at most once a second.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/tower_context.h"
#include "game/tower/transactions/tower_transactions.h"
#include "savegame/towers.h"
#include "tower_screen_fixture.h"
#include "ui/map/map_offer.h"
#include "ui/map/map_screen.h"

namespace varnok::game::testing {
namespace {

using Tamsel::SaveGame::DB::Towers;
using Tamsel::SaveGame::Transactions::ClaimTowerTransaction;

// "Tower_02" unlocks at the claim price of floor 1 of "Tower_01": 10 credits.
struct MapFixture : TowerScreenFixture {
  // Needs at least two tower records in the balancing data, since it rewires the second one to
  // depend on the first.
  MapFixture() {
    auto& second = *services.balancing.towerRecords[1];
    // previousTower is a plain pointer to the first record, so that record must stay alive for as
    // long as the second one is read.
    second.unlockBalancing = {.isFree = false, .previousTower = services.balancing.towerRecords[0].get(),
                              .costLevel = 1};
  }
  const balancing::TowerBalancing& Tower(const char* id) { return *services.balancing.towers.GetById(id); }
  // Runs 0.6 s after the request, then expects the map on top. A failed ASSERT_EQ leaves only this
  // helper: the failure is recorded, but the calling test goes on.
  void OpenMap() {
    TowerContext::Instance()->ShowMap();
    host.RunFor(0.6);
    ASSERT_EQ(TopScreen(), ui::MapScreen::Id);
  }
};

TEST(MapOffer, AClaimedTowerIsEnteredAnOtherIsClaimedOnceTheCreditsReachItsPrice) {
  MapFixture f;
  struct Case {
    const char* what;
    const char* tower;
    bool claimed;
    double credits;
    bool enter, lockedClaim, claim;
  };
  // Each row sets exactly one of the three flags. The comparison includes the price itself: with a
  // price of 10, credits of 9.99 give the locked claim and 10 gives the real one.
  const std::vector<Case> cases = {
      {"claimed", "Tower_02", true, 0, true, false, false},
      {"short of the price", "Tower_02", false, 9.99, false, true, false},
      {"exactly the price", "Tower_02", false, 10, false, false, true},
      {"a free tower costs nothing", "Tower_01", false, 0, false, false, true},
  };
  for (const auto& c : cases) {
    // A new Towers per row keeps a claim made in one row out of the next. Claiming floor 1 is
    // enough for the tower to count as claimed.
    Towers towers;
    if (c.claimed) towers.GetTower(c.tower).GetFloor(1).SetClaimed();
    const auto offer = ui::DescribeMapEntry(f.Tower(c.tower), towers, "Tower_01", c.credits);
    EXPECT_EQ(offer.enter, c.enter) << c.what;
    EXPECT_EQ(offer.lockedClaim, c.lockedClaim) << c.what;
    EXPECT_EQ(offer.claim, c.claim) << c.what;
    // Being current does not depend on being claimed: the free "Tower_01" row is unclaimed and
    // still has to report current.
    EXPECT_EQ(offer.current, std::string(c.tower) == "Tower_01") << c.what;
  }
  // The price is filled in even with no current tower and no credits.
  EXPECT_EQ(ui::DescribeMapEntry(f.Tower("Tower_02"), Towers{}, "", 0).price, 10);
}

TEST(Map, ClaimsATowerThenEntersItThroughTheClearScene) {
  MapFixture f;
  ASSERT_TRUE(f.BootToTower());
  // One credit short of the price of 10, so only the locked button may be there. QueueTap
  // returning false is how the test sees that a button is not offered.
  f.services.currency.SetCredits(9);
  f.OpenMap();
  ASSERT_TRUE(f.Tap(ui::MapScreen::LockedClaimButtonId("Tower_02")));
  EXPECT_EQ(f.Applied<ClaimTowerTransaction>(), 0) << "the locked claim button does nothing";
  EXPECT_FALSE(f.ui.QueueTap(ui::MapScreen::ClaimButtonId("Tower_02")));
  EXPECT_FALSE(f.ui.QueueTap(ui::MapScreen::EnterButtonId("Tower_02")));

  f.services.currency.SetCredits(10);
  // The map stays open while the credits change; a single frame has to be enough to swap the
  // locked button for the real one.
  f.host.RunFrames(1);
  EXPECT_FALSE(f.ui.QueueTap(ui::MapScreen::LockedClaimButtonId("Tower_02")));
  ASSERT_TRUE(f.Tap(ui::MapScreen::ClaimButtonId("Tower_02")));
  ASSERT_EQ(f.Applied<ClaimTowerTransaction>(), 1);
  // The claim spends the whole price: 10 - 10 = 0.
  EXPECT_EQ(f.services.currency.Credits(), 0);
  EXPECT_TRUE(f.saveGame->Get<Towers>().FindTower("Tower_02")->IsClaimed());
  EXPECT_EQ(f.TopScreen(), ui::MapScreen::Id) << "claiming keeps the map open";

  ASSERT_TRUE(f.Tap(ui::MapScreen::EnterButtonId("Tower_01")));
  EXPECT_FALSE(f.Shows(ui::MapScreen::Id));
  // Two seconds give a wrongly started switch time to show itself before the tower id is checked.
  f.host.RunFor(2);
  EXPECT_EQ(TowerContext::Instance()->TowerId(), "Tower_01") << "the current tower: no switch";

  f.OpenMap();
  ASSERT_TRUE(f.Tap(ui::MapScreen::EnterButtonId("Tower_02")));
  // Instance() can be null while the switch passes through the clear scene, so the condition tests
  // it before asking for the id. The wait gives up after 10 s.
  ASSERT_TRUE(f.host.RunUntil(
      [] { return TowerContext::Instance() != nullptr && TowerContext::Instance()->TowerId() == "Tower_02"; }, 10));

  f.OpenMap();
  f.Back();
  EXPECT_FALSE(f.Shows(ui::MapScreen::Id));
  f.OpenMap();
  f.TapOutside();
  EXPECT_FALSE(f.Shows(ui::MapScreen::Id));
  f.host.RunFor(1);
  EXPECT_EQ(TowerContext::Instance()->TowerId(), "Tower_02");
}

TEST(Map, PendingCreditsOfOtherTowersShowAtOnceThenAtMostOncePerSecond) {
  MapFixture f;
  ASSERT_TRUE(f.BootToTower());
  // Only one tower besides the current one gets a preview, so this count equals the number of
  // refreshes.
  int previews = 0;
  std::vector<std::string> previewed;
  auto config = std::make_shared<ui::MapScreen::Config>();
  config->Towers = f.services.balancing.towers.AllTowers();
  config->CurrentTowerId = "Tower_01";
  config->Services.saveGame = f.services.saveGame.get();
  config->Services.currency = &f.services.currency;
  config->Preview = [&](const balancing::TowerBalancing& tower) {
    ++previews;
    previewed.push_back(tower.id);
    return 1500.0;
  };
  // Pushing the screen directly, instead of through TowerContext, lets the test put in its own
  // counting Preview.
  ui::ScreenController::MenuInstance()->PushScreen(ui::MapScreenTemplate(config->Towers), config);
  f.host.RunFrames(1);
  EXPECT_EQ(previews, 1) << "at once on show";
  EXPECT_EQ(previewed, std::vector<std::string>{"Tower_02"}) << "never for the current tower";
  // The times add up: about 0.8 s after showing there is still one preview, at about 1.2 s the
  // second has come, and at about 4.2 s roughly five are due. The range of 4 to 6 leaves room for
  // frame rounding.
  f.host.RunFor(0.8);
  EXPECT_EQ(previews, 1);
  f.host.RunFor(0.4);
  EXPECT_EQ(previews, 2);
  f.host.RunFor(3);
  EXPECT_GE(previews, 4);
  EXPECT_LE(previews, 6);
  // Index 1 is "Tower_02", following the order of config->Towers; its preview of 1500.0 is shown
  // shortened to 1.50K.
  auto* entry = f.Find<ui::MapScreen>()->entries[1];
  EXPECT_EQ(entry->pendingCredits->text, "+1.50K waiting");
}

}  // namespace
}  // namespace varnok::game::testing
