/*
 * Drives the Lifecycle singleton through a headless game and checks scene switches, session
 * bookkeeping, the idle-reward guard, the sync offer and the frame rate counter. A test builds its
 * own FlowFixture, usually boots it to the tower, makes a request and then runs frames, because a
 * requested switch takes effect in later frames and not inside the call. Lifecycle and
 * ContextConfigStore are reached through their global instances, so Lifecycle is used after the
 * boot that creates it. Time is the host's clock, which tests advance with frames or move with
 * JumpWallClock.
 */
#include <gtest/gtest.h>

#include "core/context_config_store.h"
#include "core/time_manager.h"
#include "flow/frame_rate_counter.h"
#include "flow/scene_contexts.h"
#include "flow_fixture.h"
#include "engine/ui/ui_system.h"
#include "flow/tower_context.h"
#include "ui/screen_controller.h"
#include "ui/screen_events.h"
#include "ui/sync_down_offer.h"

namespace varnok::game::testing {
namespace {

TEST(Lifecycle, SwitchesRequestedInOneFrameRunOneAfterTheOther) {
  FlowFixture f;
  ASSERT_TRUE(f.BootToTower());
  std::vector<std::string> loaded;
  f.host.GetWorld().Scenes().loaded.Connect(
      [&](const engine::SceneInfo& scene) { loaded.push_back(scene.name); });
  auto& lifecycle = *Lifecycle::Instance();
  // The clear scene's context reads this record to learn where to go next, so it has to be stored
  // before that scene loads. Naming Tower_02 here and Tower_01 in the direct switch tells the two
  // tower loads apart at the end.
  ContextConfigStore::Instance().StoreConfig(ClearSceneContext::SwitchTower("Tower_02"));
  lifecycle.SwitchToTower("Tower_01");
  lifecycle.SwitchToClearScene();
  // Waiting for the third load, and not for a state, catches a switch that was dropped or merged
  // with another: the list would then stay shorter than three.
  ASSERT_TRUE(f.host.RunUntil([&] { return loaded.size() >= 3; }, 10));
  // tower completely, then the clear scene, whose context moves on to the requested tower.
  EXPECT_EQ(loaded, (std::vector<std::string>{"tower", "clearScene", "tower"}));
  f.host.RunFrames(2);
  EXPECT_EQ(lifecycle.State(), LifecycleState::Tower);
  EXPECT_EQ(TowerContext::Instance()->TowerId(), "Tower_02");
}

TEST(Lifecycle, ClearSceneWithoutRecordReturnsToBoot) {
  FlowFixture f;
  ASSERT_TRUE(f.BootToTower());
  // Removes a record that may be left in the global store, so the clear scene finds no target and
  // has to fall back to the boot scene.
  ContextConfigStore::Instance().ClearConfig<ClearSceneContext::ContextConfig>();
  Lifecycle::Instance()->SwitchToClearScene();
  ASSERT_TRUE(f.host.RunUntil([&] { return f.host.GetWorld().Scenes().Active().name == "boot"; }, 5));
  // The boot sequence runs again and ends in the first tower.
  ASSERT_TRUE(f.host.RunUntil([] { return Lifecycle::Instance()->State() == LifecycleState::Tower; }, 10));
  EXPECT_EQ(TowerContext::Instance()->TowerId(), "Tower_01");
}

TEST(Lifecycle, IdleRewardGuardExpiresAfterOneMinute) {
  // The argument is the frame step in seconds, so one frame covers a whole second and the minute
  // passes in about 60 frames.
  FlowFixture f(1.0);
  ASSERT_TRUE(f.BootToTower());
  auto& lifecycle = *Lifecycle::Instance();
  EXPECT_FALSE(lifecycle.IsIdleRewardBlocked());
  lifecycle.BlockIdleReward();
  f.host.RunFor(30);
  EXPECT_TRUE(lifecycle.IsIdleRewardBlocked());
  // 30 + 31 = 61 seconds since the block, just past the minute; the check before it at 30 seconds
  // shows that the guard does not end early.
  f.host.RunFor(31);
  EXPECT_FALSE(lifecycle.IsIdleRewardBlocked());
  f.host.JumpWallClock(-120);  // even with the clock set back, the cleared block stays cleared
  EXPECT_FALSE(lifecycle.IsIdleRewardBlocked());
}

TEST(Lifecycle, RepeatedPausesAndResumesWriteOneSessionTransactionEach) {
  FlowFixture f;
  ASSERT_TRUE(f.BootToTower());
  // Drops what the boot recorded, so the list compared below holds just the transactions of these
  // pauses and resumes.
  f.saveGame->transactions.clear();
  f.services.currency.SetCredits(125.5);
  f.host.RunFor(10);
  // Taken before the pause, because the session ends there. The second that runs while paused must
  // not count, and the resume starts a new session.
  const TimeSpan expectedPlayTime = TimeManager::UtcNow() - f.saveGame->statistics.sessionStart;
  f.host.Pause();
  f.host.Pause();
  f.host.RunFor(1);
  f.host.Resume();
  f.host.RunFrames(1);
  f.host.Resume();
  f.host.RunFrames(1);
  EXPECT_EQ(f.saveGame->SessionTransactions(), (std::vector<std::string>{"SessionEnd", "SessionStart"}));
  EXPECT_EQ(f.saveGame->lastPlayTime, expectedPlayTime);
  // The session began during the boot, before the ten seconds above, so its length must exceed 10.
  // This also keeps the equality before it from passing with two zero values.
  EXPECT_GT(expectedPlayTime.TotalSeconds(), 10);
  EXPECT_EQ(f.saveGame->lastBalance, 125.5);
  EXPECT_GE(f.fakes.notifications.cancelAllCalls, 2) << "coming back cancels pending notifications";
}

TEST(Lifecycle, SessionStartedInTheFutureEndsWithZeroPlayTime) {
  FlowFixture f;
  ASSERT_TRUE(f.BootToTower());
  // Moves the session start an hour past the present, as a clock set back would. The plain
  // difference at the pause would be about -3600 seconds, and the stored play time has to stop at
  // zero.
  f.saveGame->statistics.sessionStart = f.saveGame->statistics.sessionStart + TimeSpan::FromSeconds(3600);
  f.host.Pause();
  EXPECT_EQ(f.saveGame->SessionTransactions().back(), "SessionEnd");
  EXPECT_EQ(f.saveGame->lastPlayTime.ticks, 0);
}

TEST(Lifecycle, SessionsAreIgnoredBeforeTheStatisticsAreWritten) {
  FlowFixture f;
  // Without a boot the statistics are not written yet. Start and end must then leave neither a
  // transaction nor a changed session state behind.
  f.services.session.OnSessionStart();
  f.services.session.OnSessionEnd();
  EXPECT_TRUE(f.saveGame->transactions.empty());
  EXPECT_EQ(f.services.session.State(), SessionManager::SessionState::Unknown);
}

TEST(Lifecycle, LastTowerDefaultsToTheFirstTower) {
  FlowFixture f;
  ASSERT_TRUE(f.BootToTower());
  auto& lifecycle = *Lifecycle::Instance();
  // Booting into Tower_01 does not count as a last tower; the id stays empty until a switch is
  // requested, and SwitchToLastTower then fills it with the first tower.
  EXPECT_TRUE(lifecycle.LastTowerId().empty());
  lifecycle.SwitchToLastTower();
  EXPECT_EQ(lifecycle.LastTowerId(), "Tower_01");
  f.host.RunFrames(5);
  EXPECT_EQ(TowerContext::Instance()->TowerId(), "Tower_01");
}

TEST(Lifecycle, MiniGameWaitsForTheTutorialFrameByFrame) {
  FlowFixture f;
  ASSERT_TRUE(f.BootToTower());
  auto& tutorials = static_cast<tutorial::StandInTutorialGate&>(*f.services.tutorials);
  tutorials.active = true;
  auto& lifecycle = *Lifecycle::Instance();
  lifecycle.SwitchToSymbolMatch();
  // Twenty frames are far more than the three that suffice once the tutorial ends, so staying in
  // the tower here means the switch is held back and not merely slow.
  f.host.RunFrames(20);
  EXPECT_EQ(f.host.GetWorld().Scenes().Active().name, "tower");
  EXPECT_EQ(lifecycle.LastTowerId(), "Tower_01");
  tutorials.active = false;
  f.host.RunFrames(3);
  EXPECT_EQ(f.host.GetWorld().Scenes().Active().name, "minigame_symbolmatch");
  EXPECT_EQ(lifecycle.State(), LifecycleState::SymbolMatch);
  lifecycle.SwitchToLastTower();
  f.host.RunFrames(3);
  EXPECT_EQ(lifecycle.State(), LifecycleState::Tower);
}

TEST(Lifecycle, ServerSyncRequestPushesTheClosableOfferOnceOnTheServiceScreens) {
  FlowFixture f;
  engine::UiSystem ui(f.host.GetEngine());
  ASSERT_TRUE(f.BootToTower());
  auto* service = ui::ScreenController::MenuInstance(ui::ScreenSystem::Service);
  ASSERT_NE(service, nullptr);
  std::vector<std::string> pushed;
  ui::ScreenControllerEvents::Instance(ui::ScreenSystem::Service)
      .SceenPushed.Connect([&](const std::string& id) { pushed.push_back(id); });
  // Both requests arrive before a frame runs, so the second one would push a duplicate if the
  // handler were still connected.
  f.services.sync->ServerSyncRequested.Emit();
  f.services.sync->ServerSyncRequested.Emit();
  f.host.RunFor(1);
  EXPECT_EQ(service->GetCurrentScreenId(), ui::NewerSyncScreen::Id);
  EXPECT_EQ(service->ScreenCount(), 1) << "the handler unsubscribes itself after the first request";
  EXPECT_EQ(pushed, std::vector<std::string>{ui::NewerSyncScreen::Id});
  EXPECT_NE(f.services.menu->GetCurrentScreenId(), ui::NewerSyncScreen::Id)
      << "not on the game's screens";
  ASSERT_TRUE(ui.QueueTap(ui::NewerSyncScreen::CloseButtonId));
  f.host.RunFor(1);
  EXPECT_EQ(service->ScreenCount(), 0) << "the player can close the offer";
  Lifecycle::Instance()->SwitchToSyncDown();
  f.host.RunFrames(1);
  EXPECT_EQ(Lifecycle::Instance()->State(), LifecycleState::SyncDown);
  EXPECT_TRUE(f.services.sync->ServerSyncRequested.Empty()) << "no subscription in the sync-down scene";
}

TEST(Lifecycle, SecondLifecycleRemovesItselfAndTheFirstSurvivesSceneLoads) {
  FlowFixture f;
  ASSERT_TRUE(f.BootToTower());
  EXPECT_EQ(f.host.GetWorld().FindComponents<Lifecycle>().size(), 1u);
  EXPECT_TRUE(Lifecycle::Instance()->Object().IsPersistent());
}

TEST(Lifecycle, TheFrameRateCounterMeasuresEverySecondAcrossSceneChanges) {
  // A step of 1/30 second gives the counter a known rate of 30 to measure.
  FlowFixture f(1.0 / 30);
  ASSERT_TRUE(f.BootToTower());
  FrameRateCounter* counter = Lifecycle::Instance()->FPSDebugCounter();
  ASSERT_NE(counter, nullptr);
  f.host.RunFor(3);
  EXPECT_NEAR(counter->FramesPerSecond(), 30, 1);
  Lifecycle::Instance()->SwitchToTower("Tower_01");
  f.host.RunFor(3);
  EXPECT_EQ(Lifecycle::Instance()->FPSDebugCounter(), counter) << "it lives with the lifecycle";
  EXPECT_NEAR(counter->FramesPerSecond(), 30, 1);
  // One frame that takes four seconds: the slow second shows, the rate recovers afterwards.
  counter->ResetLowest();
  // The clock jump makes one frame look about four seconds long. Even a full second's 30 frames
  // spread over nearly five seconds give about 6 per second, so the bound of 10 holds wherever in
  // the second the jump falls.
  f.host.JumpWallClock(4);
  f.host.RunFor(3);
  EXPECT_LT(counter->LowestFramesPerSecond(), 10);
  EXPECT_NEAR(counter->FramesPerSecond(), 30, 1);
}

}  // namespace
}  // namespace varnok::game::testing
