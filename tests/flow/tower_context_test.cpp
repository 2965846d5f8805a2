// The tower scene on the virtual clock: leaving records the ships once, a return settles the time
// away through the idle reward, a blocked return waits, and the floors grow their docks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/ui_system.h"
#include "flow/tower_context.h"
#include "flow/rating_context.h"
#include "flow_fixture.h"
#include "recording_telemetry.h"
#include "game/tower/economy/tower_actions.h"
#include "game/vip/context/vip_context.h"
#include "game/tower/transactions/tower_transactions.h"
#include "savegame/inventory.h"
#include "savegame/towers.h"
#include "ui/fx/full_screen_fx.h"
#include "ui/fx/fx_layer_manager.h"
#include "ui/rating_screen.h"
#include "ui/screen_controller.h"
#include "ui/tower/tower_screens.h"
#include "ui/tower/tower_ui.h"

namespace varnok::game::testing {
namespace {

using Tamsel::SaveGame::DB::Inventory;
using Tamsel::SaveGame::DB::Towers;
using Tamsel::SaveGame::Transactions::EnterTowerTransaction;
using Tamsel::SaveGame::Transactions::LeaveTowerTransaction;

// Floor 1 of "Tower_01" with a crewed ship (5 credits per 4-second round offline), and offline
// earnings at full rate for an hour, then at half rate up to 3 h after leaving.
struct TowerFixture : FlowFixture {
  TowerFixture() {
    host.GetEngine().SetSurfaceSize(540, 960);
    // Under these phases 2 hours away count as 1 + 0.5 = 1.5 hours of full earnings, and no
    // absence counts for more than 1 + 2 * 0.5 = 2. The absences in these tests stay below one
    // hour, so their sums use the full rate.
    services.balancing.global.offlineEarnings.phases = {{{.hours = 1}, 1.0f}, {{.hours = 3}, 0.5f}};
    // Done before the boot, so the tower scene already finds the crewed ship when it is built.
    saveGame->state.Edit<Towers>().GetTower("Tower_01").GetFloor(1).AssignCrewMember(0, 0, "pilot");
  }

  template <class T>
  std::vector<const T*> Applied() {
    // In the order they were applied. The pointers refer to objects owned by the save's list of
    // applied transactions and must not be used after the fixture is gone.
    std::vector<const T*> found;
    for (const auto& transaction : saveGame->state.applied) {
      if (const auto* typed = dynamic_cast<const T*>(transaction.get())) found.push_back(typed);
    }
    return found;
  }
  bool Pending() {
    return saveGame->Get<Towers>().FindTower("Tower_01")->SuspendState().PendingIdleReward();
  }
  std::string TopScreen() {
    auto* menu = ui::ScreenController::MenuInstance();
    // Without a menu or a current screen this is the empty string, so comparing it with a screen
    // id fails instead of crashing.
    return menu != nullptr ? menu->GetCurrentScreenId().value_or("") : "";
  }
  int ScreensNamed(const std::string& id) {
    int count = 0;
    // Walks the whole stack, since a second reward screen hidden under the first would not show up
    // in TopScreen.
    for (const auto& entry : ui::ScreenController::MenuInstance()->Stack()) {
      count += entry.screen != nullptr && entry.screen->GetScreenId() == id;
    }
    return count;
  }
  // Leaves for `seconds` without frames and comes back; the reward screen shows when it opens.
  void Away(double seconds, const std::string& rewardScreen = ui::IdleRewardScreen::NoAdsId) {
    // The clock jumps between pause and resume, so the game sees one long absence. The result of
    // the wait is not passed on; callers have to check for themselves which screen is up.
    host.Pause();
    host.JumpWallClock(seconds);
    host.Resume();
    host.RunUntil([&] { return TopScreen() == rewardScreen; }, 3);
  }
  void Take() {
    ASSERT_TRUE(ui.QueueTap(ui::IdleRewardScreen::TakeButtonId));
    // The tap is only queued above; this frame delivers it.
    host.RunFrames(1);
  }

  // The base class is constructed first, so the host's engine exists by the time this member needs
  // it.
  engine::UiSystem ui{host.GetEngine()};
};

TEST(TowerContext, LeaveWarpReturnAndTakeTheDoubledReward) {
  TowerFixture f;
  ASSERT_TRUE(f.BootToTower());
  f.host.RunFor(20);
  EXPECT_GT(f.services.currency.Credits(), 0) << "the crewed ship delivers by itself";
  f.Away(600);
  ASSERT_EQ(f.Applied<LeaveTowerTransaction>().size(), 1u);
  const auto* leave = f.Applied<LeaveTowerTransaction>().front();
  // Progress is keyed by floor number, and each value is a list indexed by dock; floor 1 has a
  // single dock here.
  ASSERT_EQ(leave->progress.at(1).size(), 1u) << "one entry per dock, ship 0 at position 0";
  EXPECT_GT(leave->progress.at(1)[0], 0) << "the ship was on its round";
  ASSERT_EQ(f.TopScreen(), ui::IdleRewardScreen::NoAdsId);
  EXPECT_TRUE(f.Pending()) << "the tower stays left while the reward is shown";
  EXPECT_TRUE(f.Applied<EnterTowerTransaction>().empty());

  f.Take();
  // Taking the reward is what enters the tower. The undoubled sum is 600 / 4 * 5 = 750, so the
  // credits have to lie between 1490 and 1510.
  ASSERT_EQ(f.Applied<EnterTowerTransaction>().size(), 1u);
  const auto* enter = f.Applied<EnterTowerTransaction>().front();
  // 600 s of 4-second rounds, the first one begun before leaving: 150 rounds of 5, ±1 round.
  EXPECT_NEAR(enter->credits, 2 * 750.0, 2 * 5.0);
  EXPECT_NEAR(enter->offlineTime.TotalSeconds(), 600, 0.5);
  EXPECT_EQ(enter->result, VideoResult::NoAds);
  // The balance in the transaction already includes the reward. It has to agree with the currency
  // service and with the saved inventory, or the three would drift apart.
  EXPECT_EQ(enter->creditsBalance, f.services.currency.Credits());
  EXPECT_EQ(f.saveGame->Get<Inventory>().currencies.Credits(), f.services.currency.Credits());
  EXPECT_FALSE(f.Pending());
  f.host.RunFrames(30);
  EXPECT_NE(f.TopScreen(), ui::IdleRewardScreen::NoAdsId);
}

TEST(TowerContext, ASecondReturnWhileTheRewardIsShownReplacesIt) {
  TowerFixture f;
  ASSERT_TRUE(f.BootToTower());
  f.host.RunFor(5);
  f.Away(600);
  ASSERT_EQ(f.TopScreen(), ui::IdleRewardScreen::NoAdsId);
  f.Away(1800);
  f.host.RunFrames(30);
  // A tower that is still left records no second leave, so the time runs on from the first one:
  // 600 + 1800 = 2400 s.
  EXPECT_EQ(f.Applied<LeaveTowerTransaction>().size(), 1u) << "the first leave stays in force";
  EXPECT_EQ(f.ScreensNamed(ui::IdleRewardScreen::NoAdsId), 1);
  f.Take();
  // These frames give a second grant or a leftover screen the chance to appear before the counts
  // are checked.
  f.host.RunFrames(30);
  ASSERT_EQ(f.Applied<EnterTowerTransaction>().size(), 1u) << "one absence, granted once";
  // 2400 s since the first leave: 600 rounds of 5.
  EXPECT_NEAR(f.Applied<EnterTowerTransaction>().front()->credits, 2 * 3000.0, 2 * 5.0);
  EXPECT_EQ(f.ScreensNamed(ui::IdleRewardScreen::NoAdsId), 0);
}

TEST(TowerContext, AReturnAfterTheVipStatusChangedReplacesTheOtherVariant) {
  TowerFixture f;
  ASSERT_TRUE(f.BootToTower());
  f.host.RunFor(5);
  f.Away(600);
  ASSERT_EQ(f.TopScreen(), ui::IdleRewardScreen::NoAdsId);
  // VIP begins while the plain reward is still shown.
  const DateTime now = TimeManager::UtcNow();
  // TimeSpan counts ticks here, hence the factor for ten days. The period starts now, after the
  // first leave, so the plain screen was right when it opened.
  f.services.balancing.vip = VipRecord{"vip_pass", 10, {{now, now + TimeSpan{10 * TicksPerDay}}}};
  f.host.RunFrames(2);
  f.Away(600, ui::IdleRewardScreen::VipId);
  // The two variants have different ids, so a check for the same id alone would stack the VIP
  // screen on top of the plain one.
  EXPECT_EQ(f.ScreensNamed(ui::IdleRewardScreen::NoAdsId), 0);
  EXPECT_EQ(f.ScreensNamed(ui::IdleRewardScreen::VipId), 1);
  f.Take();
  f.host.RunFrames(30);
  ASSERT_EQ(f.Applied<EnterTowerTransaction>().size(), 1u) << "one absence, granted once";
  EXPECT_EQ(f.Applied<EnterTowerTransaction>().front()->result, VideoResult::Vip);
  EXPECT_EQ(f.ScreensNamed(ui::IdleRewardScreen::NoAdsId) + f.ScreensNamed(ui::IdleRewardScreen::VipId), 0);
}

TEST(TowerContext, ABlockedReturnKeepsTheTowerLeftUntilTheNextOne) {
  TowerFixture f;
  ASSERT_TRUE(f.BootToTower());
  f.host.Pause();
  // Set while the game is paused, so that it already holds when the resume asks for the reward.
  Lifecycle::Instance()->BlockIdleReward();
  f.host.Resume();
  f.host.RunFrames(10);
  EXPECT_TRUE(f.Pending());
  EXPECT_NE(f.TopScreen(), ui::IdleRewardScreen::NoAdsId);
  // Jumps while the game is running, so this step is no leave of its own; it only lets the block
  // run out.
  f.host.JumpWallClock(120);  // the block lasts a minute
  f.Away(400);
  EXPECT_EQ(f.Applied<LeaveTowerTransaction>().size(), 1u);
  EXPECT_EQ(f.TopScreen(), ui::IdleRewardScreen::NoAdsId);
  f.Take();
  // The jumps add up to 120 + 400 = 520 s, and the frames run in between add a little. Counting
  // from the second pause would give only about 400.
  EXPECT_NEAR(f.Applied<EnterTowerTransaction>().front()->offlineTime.TotalSeconds(), 521, 1)
      << "settled from the first leave";
}

TEST(TowerContext, NothingEarnedEntersAtOnceAndRecordsTheTimeAway) {
  TowerFixture f;
  // Takes back the fixture's crew before the boot, which leaves no ship that could earn while
  // away.
  f.saveGame->state.Edit<Towers>().GetTower("Tower_01").GetFloor(1).ResignCrewMember(0, 0);
  ASSERT_TRUE(f.BootToTower());
  // Spelled out instead of calling Away, which would wait for a reward screen that does not open
  // here.
  f.host.Pause();
  f.host.JumpWallClock(300);
  f.host.Resume();
  f.host.RunFrames(2);
  // Entered without a tap: with nothing to take, the absence is settled directly and its length is
  // still recorded.
  ASSERT_EQ(f.Applied<EnterTowerTransaction>().size(), 1u);
  EXPECT_EQ(f.Applied<EnterTowerTransaction>().front()->credits, 0);
  EXPECT_NEAR(f.Applied<EnterTowerTransaction>().front()->offlineTime.TotalSeconds(), 300, 0.5);
  EXPECT_NE(f.TopScreen(), ui::IdleRewardScreen::NoAdsId);
}

TEST(TowerContext, WithoutAKnownTowerNothingIsRecorded) {
  TowerFixture f;
  ASSERT_TRUE(f.BootToTower());
  Lifecycle::Instance()->SwitchToTower("Nowhere");
  ASSERT_TRUE(f.host.RunUntil([] { return TowerContext::Instance() != nullptr &&
                                          TowerContext::Instance()->TowerId() == "Nowhere"; }, 5));
  // The scene comes up under the unknown id and reports it exactly once.
  EXPECT_EQ(f.log.Count("[ERR] [TowerContext] No TowerBalancing found with id: Nowhere"), 1);
  // Marks where the leaves of this visit begin, so the loop below skips those recorded on the way
  // to the unknown tower.
  const size_t leaves = f.Applied<LeaveTowerTransaction>().size();
  f.host.Pause();
  Lifecycle::Instance()->SwitchToTower("Tower_01");
  f.host.Resume();
  ASSERT_TRUE(f.host.RunUntil([] { return TowerContext::Instance() != nullptr &&
                                          TowerContext::Instance()->TowerId() == "Tower_01"; }, 5));
  // Leaves from the switch back are allowed, but none may name the unknown tower. The loop also
  // passes when there are none.
  for (size_t i = leaves; i < f.Applied<LeaveTowerTransaction>().size(); ++i) {
    EXPECT_EQ(f.Applied<LeaveTowerTransaction>()[i]->towerId, "Tower_01");
  }
}

TEST(TowerContext, TheMapPreviewsWhatAnotherTowerEarnedWithoutSettlingIt) {
  TowerFixture f;
  // Fetches the record anew at each use, so no reference taken before the boot is used after it.
  const auto other = [&f]() -> Tamsel::SaveGame::DB::TowersTower& {
    return f.saveGame->state.Edit<Towers>().GetTower("Tower_02");
  };
  auto& floor = other().GetFloor(1);
  floor.SetClaimed();
  floor.SetLevel(1);
  floor.AssignCrewMember(0, 0, "pilot");
  ASSERT_TRUE(f.BootToTower());
  const auto* context = TowerContext::Instance();
  // The ship there is crewed already, so the zero comes from the missing pending reward and not
  // from a lack of earnings. An unknown tower previews as zero as well.
  EXPECT_EQ(context->PreviewIdleReward("Tower_02"), 0) << "no reward waits there";
  EXPECT_EQ(context->PreviewIdleReward("Nowhere"), 0);

  // Both parts are needed: the leave time gives the length of the absence, the pending mark says
  // that a reward is waiting.
  other().SuspendState().SetLeaveTime(TimeManager::UtcNow() - TimeSpan::FromSeconds(600));
  other().SuspendState().SetPendingIdleReward();
  // No frame runs between setting the leave time and the preview, so the clock stands still and
  // the sum is exact: 600 / 4 * 5 = 750.
  const size_t applied = f.saveGame->state.applied.size();
  // 600 s at full rate of 4-second rounds of 5 from the dock, before doubling.
  EXPECT_DOUBLE_EQ(context->PreviewIdleReward("Tower_02"), 750);
  EXPECT_EQ(f.saveGame->state.applied.size(), applied) << "a preview applies nothing";
  EXPECT_TRUE(f.saveGame->Get<Towers>().FindTower("Tower_02")->SuspendState().PendingIdleReward());

  // The visit grants what the map showed, doubled (and the seconds of the switch).
  Lifecycle::Instance()->SwitchToTower("Tower_02");
  ASSERT_TRUE(f.host.RunUntil([&] { return f.TopScreen() == ui::IdleRewardScreen::NoAdsId; }, 5));
  f.Take();
  // Only the last entry belongs to the visit under test; earlier ones may come from the first
  // tower.
  const auto entered = f.Applied<EnterTowerTransaction>();
  ASSERT_FALSE(entered.empty());
  EXPECT_EQ(entered.back()->towerId, "Tower_02");
  EXPECT_NEAR(entered.back()->credits, 2 * 750.0, 2 * 5.0);
}

// What one tower run earns: the roof's income per second, the global credits factor, and the
// idle reward of 600 s away.
struct Earned {
  double incomePerSecond = 0;
  float creditsFactor = 1;
  double reward = 0;
  // Stays None when a run ends early, which is how the test notices it.
  VideoResult result = VideoResult::None;
};

Earned earnWith(bool vip) {
  TowerFixture f;
  if (vip) {
    // The period began two days ago and lasts ten more, so it covers the boot and the whole
    // absence.
    const DateTime now = TimeManager::UtcNow();
    f.services.balancing.vip =
        VipRecord{"vip_pass", 10, {{now - TimeSpan{2 * TicksPerDay}, now + TimeSpan{10 * TicksPerDay}}}};
  }
  Earned earned;
  // The ASSERT macros need a function returning void, so a step that fails here returns the
  // defaults, and the callers' checks on the result then fail.
  if (!f.BootToTower()) return earned;
  f.host.RunFor(5);
  earned.incomePerSecond = TowerContext::Instance()->GetTowerIncomePerSecond();
  earned.creditsFactor = f.services.globalBoosts.CreditsBoost.BoostFactor();
  // The expected screen id depends on the VIP status; waiting for the wrong variant would use up
  // the time limit.
  f.Away(600, vip ? ui::IdleRewardScreen::VipId : ui::IdleRewardScreen::NoAdsId);
  if (!f.ui.QueueTap(ui::IdleRewardScreen::TakeButtonId)) return earned;
  f.host.RunFrames(1);
  if (f.Applied<EnterTowerTransaction>().size() != 1) return earned;
  earned.reward = f.Applied<EnterTowerTransaction>().front()->credits;
  earned.result = f.Applied<EnterTowerTransaction>().front()->result;
  return earned;
}

TEST(TowerContext, WhileVipTheVipShipDoublesTheIncomeAndTheTimeAway) {
  // Each run has its own fixture, destroyed before the next begins, so nothing carries over from
  // the plain run into the VIP one.
  const Earned plain = earnWith(false);
  const Earned vip = earnWith(true);
  EXPECT_EQ(plain.result, VideoResult::NoAds);
  ASSERT_EQ(vip.result, VideoResult::Vip) << "the VIP variant of the reward screen";
  ASSERT_GT(plain.incomePerSecond, 0);
  // The VIP credits boost comes on top of the permanent ones.
  const double boost = vip.creditsFactor / plain.creditsFactor;
  // Fatal, because the expectations below multiply by it. Income becomes 2 * 2 = 4 times the plain
  // one, and a plain reward of 1500 becomes 6000, with the tolerance growing from 10 to 40.
  ASSERT_EQ(boost, 2);
  // It raises every delivery, and the VIP ship doubles the sum.
  EXPECT_DOUBLE_EQ(vip.incomePerSecond, plain.incomePerSecond * boost * 2);
  // Away, the VIP credits boost and the VIP period each double the time: 600 s of 4-second rounds
  // of 5, ±1 round.
  EXPECT_NEAR(plain.reward, 2 * 750.0, 2 * 5.0);
  EXPECT_NEAR(vip.reward, plain.reward * boost * 2, 2 * 5.0 * boost * 2);
}

TEST(TowerContext, AFloorGetsItsNextDockAtTheShipsUnlockLevel) {
  TowerFixture f;
  // Changed before the boot, because the scene is built from these records. The first number of
  // each unlock is the floor level: ship 0 at level 1, ship 1 at level 2.
  for (auto& floor : f.services.balancing.floorRecords) {
    floor->shipUnlocks = {{1, 0}, {2, 30}};
    for (auto& entry : floor->balancing) entry.shipCount = 2;
  }
  ASSERT_TRUE(f.BootToTower());
  auto* tower = f.host.GetWorld().FindComponents<ui::TowerUI>().front();
  // The same floor object is kept through the upgrade, so the new dock has to be added to it in
  // place.
  ui::FloorUI& floor = *tower->Floors().at(1);
  EXPECT_EQ(floor.DockCount(), 1);
  f.services.currency.SetCredits(100);
  ASSERT_TRUE(f.ui.QueueTap(ui::FloorUI::UpgradeButtonId(1)));
  f.host.RunFrames(2);
  // Fatal, because the lines below index the second dock.
  ASSERT_EQ(floor.DockCount(), 2) << "level 2 unlocks ship 1";
  EXPECT_TRUE(floor.Docks()[1]->HoloMode()) << "a placeholder until it is bought";
  EXPECT_EQ(floor.Docks()[1]->ship->InterfaceId(), "ship_1_1");
  // The upgrade took 20 of the 100 credits; the new ship itself has not been paid for.
  EXPECT_EQ(f.services.currency.Credits(), 80);
}

// The tower scene's rating prompt hears the tower's ship purchases, and only those.
TEST(TowerContext, AShipBoughtInTheTowerQueuesTheRatingPrompt) {
  TowerFixture f;
  for (auto& floor : f.services.balancing.floorRecords) {
    // Both ships unlock at level 1 here, so buying ship 1 does not depend on the upgrade made
    // first.
    floor->shipUnlocks = {{1, 0}, {1, 30}};
    for (auto& entry : floor->balancing) entry.shipCount = 2;
  }
  ASSERT_TRUE(f.BootToTower());
  auto* rating = RatingContext::Instance();
  ASSERT_NE(rating, nullptr);
  rating->storeLink = "https://store.example/varnok-tower";
  f.services.currency.SetCredits(100);
  const TowerActionContext context{*f.saveGame, f.services.currency, {}, TimeManager::UtcNow()};
  const auto& tower = *TowerContext::Instance()->CurrentTower();
  // The upgrade has to come before the purchase: once a purchase has queued the prompt, this check
  // could no longer tell which of the two caused it.
  ASSERT_TRUE(UpgradeFloor(context, tower, 1).upgraded);
  f.host.RunFrames(5);
  EXPECT_FALSE(rating->QueuedPopup()) << "an upgrade is no purchase";
  EXPECT_NE(f.TopScreen(), ui::RatingScreen::Id);
  ASSERT_TRUE(BuyShip(context, tower, 1, 1));
  f.host.RunFrames(5);
  // Checked on the menu instead of through the queue, since by now the prompt has been brought up.
  EXPECT_EQ(f.TopScreen(), ui::RatingScreen::Id);
}

// The tower's actions and the boost items reach telemetry through the game's wiring.
TEST(TowerContext, TowerActionsAndBoostItemsAreReportedToTelemetry) {
  TowerFixture f;
  auto recording = std::make_unique<RecordingTelemetry>();
  // Taken before the move hands ownership to the services. It stays valid as long as that
  // telemetry object is not replaced.
  RecordingTelemetry& telemetry = *recording;
  f.services.telemetry = std::move(recording);
  // Level 2 is a milestone.
  for (auto& floor : f.services.balancing.floorRecords) {
    floor->unlocks.entries = {{2, balancing::FloorUnlockType::Bonus_50}};
  }
  ASSERT_TRUE(f.BootToTower());
  f.services.currency.SetCredits(100);
  ASSERT_TRUE(f.ui.QueueTap(ui::FloorUI::UpgradeButtonId(1)));
  f.host.RunFrames(2);
  ASSERT_EQ(f.services.currency.Credits(), 80) << "the upgrade happened";
  // The event name joins the action, the tower, the floor and the level reached: floor 1 arriving
  // at level 2. Other events may be recorded too, so it is searched for instead of expected at a
  // fixed place.
  EXPECT_NE(std::find(telemetry.events.begin(), telemetry.events.end(),
                      std::pair<std::string, float>("UpgradeFloor/Tower_01/1/2", 1)),
            telemetry.events.end());

  f.services.globalBoosts.ActivateBoostItem(balancing::ItemTypes::Boost_x2_1h, TimeManager::UtcNow());
  // Exactly one entry, although the upgrade before it spent 20 credits: that spending is not
  // reported as a currency event.
  ASSERT_EQ(telemetry.currencies.size(), 1u);
  EXPECT_EQ(telemetry.currencies[0],
            (RecordingTelemetry::Currency{"Boost_x2_1h", 1, "Inventory", true}));
}

TEST(TowerContext, UsingABoostItemPlaysTheBoostAnimationOnTheEffectLayer) {
  TowerFixture f;
  ASSERT_TRUE(f.BootToTower());
  auto* layer = ui::FXLayerManager::Instance();
  ASSERT_NE(layer, nullptr);
  const auto boostsPlaying = [layer] {
    int playing = 0;
    for (auto* child : layer->Object().Children()) {
      const auto* fx = child->Get<ui::FullScreenFx>();
      // Finished animations may remain as children of the layer for reuse, so only running ones
      // are counted.
      if (child->Name() == "BoostFx" && fx != nullptr && fx->IsRunning()) ++playing;
    }
    return playing;
  };
  EXPECT_EQ(boostsPlaying(), 0);
  f.services.globalBoosts.ActivateBoostItem(balancing::ItemTypes::Boost_x2_1h, TimeManager::UtcNow());
  f.host.RunFrames(1);
  EXPECT_EQ(boostsPlaying(), 1);
  f.services.globalBoosts.ActivateBoostItem(balancing::ItemTypes::Boost_x2_1h, TimeManager::UtcNow());
  f.host.RunFrames(1);
  // Two at once means that the second use starts its own animation while the first keeps running,
  // instead of restarting it.
  EXPECT_EQ(boostsPlaying(), 2) << "lengthening the running boost plays it again";
  // Long enough for both animations to end, even though they started a frame apart.
  f.host.RunFor(2);
  EXPECT_EQ(boostsPlaying(), 0) << "both went back to their pool";
}

}  // namespace
}  // namespace varnok::game::testing
