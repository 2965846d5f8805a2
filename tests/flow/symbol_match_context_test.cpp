// The mini-game visit in its scene with a recording view: the screens from start to the leave
// offer, the pending round's one transaction, pausing and abandoning, the energy section, the
// scripted round, and the faults the session must not repeat.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/time_manager.h"
#include "engine/ui/ui_system.h"
#include "flow/symbol_match_context.h"
#include "flow_fixture.h"
#include "game/minigame/minigame_fixture.h"
#include "game/minigame/mini_game_transactions.h"
#include "savegame/inventory.h"
#include "ui/minigame/mini_game_screens.h"
#include "ui/screen_controller.h"
#include "ui/screen_layers.h"

namespace varnok::game::testing {
namespace {

namespace screens = ui::minigame_screens;
using Tamsel::SaveGame::DB::Inventory;
using Tamsel::SaveGame::Transactions::PlayMiniGameTransaction;
using Tamsel::SaveGame::Transactions::PurchaseEnergyTransaction;
using Tamsel::SaveGame::Transactions::WatchVideoMiniGameTransaction;

// Records the round's calls; the round-finished effect ends when the test says so.
class RecordingView final : public minigame::ISymbolMatchView {
 public:
  // Keeps a plain pointer to a game it does not own, and the close callback, which a test calls in
  // place of the board's close button.
  void Bind(minigame::SymbolMatchGame& bound, std::function<void()> close) override {
    game = &bound;
    onClose = std::move(close);
  }
  void PlayMissionFinished(std::function<void()> finished) override {
    // The callback is stored and not called, which holds the visit between the end of the round
    // and the score screen until FinishEffects runs.
    effects.push_back(std::move(finished));
  }
  void ShowBoard(const minigame::Symbols&) override { calls.push_back("board"); }
  void ShowCode(const minigame::Symbols&) override { calls.push_back("code"); }
  void AdvancePreview() override {}
  void PlayResolve(const minigame::Symbols&) override {}
  void FlyInEnemy() override { calls.push_back("flyIn"); }
  void IncreaseCharge() override {}
  void Shoot() override { calls.push_back("shoot"); }
  void ResetShip() override {}
  void PlayCombo(bool) override {}
  void PlaySound(minigame::SymbolMatchSound) override {}

  void FinishEffects() {
    // The list is moved out before the callbacks run, because one of them may start another effect
    // and append to the list. Such an effect waits for the next call.
    auto pending = std::move(effects);
    effects.clear();
    for (auto& finished : pending) finished();
  }

  // Null until the context binds the view.
  minigame::SymbolMatchGame* game = nullptr;
  std::function<void()> onClose;
  std::vector<std::function<void()>> effects;
  std::vector<std::string> calls;
};

// Adds a mini-game visit to the flow fixture: known balancing, a recording view, and a scene of
// its own named visit. The helpers act as the player would, through taps, the back key and board
// clicks, and read results from the screens and the applied transactions.
struct VisitFixture : FlowFixture {
  VisitFixture() {
    host.GetEngine().SetSurfaceSize(540, 960);
    services.balancing.global.miniGame = minigame::testing::ExampleBalancing();
    // The symbols member is declared below but is already built here, since members are
    // initialised before the constructor's body runs.
    services.balancing.symbolMatch = symbols.config;
    // Read as id, energy and price: energy_5 gives 5 energy for 20 ZuvizUvov, which the shop test
    // relies on.
    services.balancing.energyShop = {{"energy_1", 1, 5}, {"energy_5", 5, 20}};
    services.ads.fakeVideos = true;
    host.GetWorld().Scenes().Register({"visit", [this](engine::World& world) {
                                         ui::CreateScreenLayers(world);
                                         auto& context = world.Create("SymbolMatchContext")
                                                             .Add<SymbolMatchContext>(services, &view);
                                         // Counts the requests to leave instead of loading the
                                         // tower, so a test can see that leaving happened once and
                                         // still inspect the visit afterwards.
                                         context.switchToTower = [this] { ++towerSwitches; };
                                       }});
  }

  // Enters the visit with this much energy stored now.
  void Enter(float energy, int32_t zuvizUvov = 100) {
    // A failed assertion here returns from Enter but not from the calling test, which goes on and
    // reports further failures.
    ASSERT_TRUE(BootToTower());
    auto& currencies = saveGame->state.Edit<Inventory>().currencies;
    // Energy is stored with a time and read for a time, so it is stamped with the present.
    currencies.SetEnergy(energy, TimeManager::UtcNow());
    // Adding the difference sets an exact balance whatever the boot left: with 40 stored and 25
    // wanted, it adds -15.
    currencies.AddZuvizUvov(zuvizUvov - currencies.ZuvizUvov());
    host.GetWorld().Scenes().Load("visit");
    host.RunFrames(3);
    ASSERT_NE(SymbolMatchContext::Instance(), nullptr);
  }
  SymbolMatchContext& context() { return *SymbolMatchContext::Instance(); }
  minigame::SymbolMatchGame& game() { return context().Game(); }
  const Tamsel::SaveGame::DB::InventoryCurrencies& stored() {
    return saveGame->state.Get<Inventory>().currencies;
  }
  // Gives the empty text both for a missing menu layer and for a layer without a screen.
  std::string TopScreen() {
    auto* menu = ui::ScreenController::MenuInstance();
    return menu != nullptr ? menu->GetCurrentScreenId().value_or("") : "";
  }
  void Tap(const std::string& id) {
    ASSERT_TRUE(ui.QueueTap(id)) << id << " on " << TopScreen();
    host.RunFrames(10);  // the old screen fades out, the next fades in
  }
  void Back() {
    host.GetEngine().QueueInput({engine::InputEvent::Type::BackKey, {}});
    host.RunFrames(10);
  }
  // Returns the applied transactions of one type in the order they were applied. The pointers
  // still belong to the save game and hold as long as it keeps those transactions.
  template <class T>
  std::vector<const T*> Applied() {
    std::vector<const T*> found;
    for (const auto& transaction : saveGame->state.applied)
      if (const auto* typed = dynamic_cast<const T*>(transaction.get())) found.push_back(typed);
    return found;
  }
  // Solves the open code with taps on the board, as the board view reports them.
  void SolveCode() {
    // The expected symbol is looked up anew for each tap, because a correct tap moves CodeIdx on.
    // A code has four symbols, hence four taps.
    for (int i = 0; i < 4; ++i) game().OnBoardClicked(*game().CodeList().at(static_cast<size_t>(game().CodeIdx())));
  }
  // Taps the first board symbol whose id differs from the expected one, and then stops, so one
  // call makes one mistake.
  void WrongTap() {
    const auto& expected = *game().CodeList().at(static_cast<size_t>(game().CodeIdx()));
    for (const auto* symbol : game().BoardLayout())
      if (symbol->id != expected.id) return game().OnBoardClicked(*symbol);
  }
  // Plays a round of `codes` solved codes and ends it with a wrong tap after the time.
  void PlayRound(int codes) {
    for (int i = 0; i < codes; ++i) {
      SolveCode();
      // A solved code stays on show for a while. The next one can be tapped once IsSolved is false
      // again.
      host.RunUntil([this] { return !game().IsSolved(); }, 5);
    }
    // Running out of time does not end the round by itself; the first mistake afterwards does, so
    // the wrong tap has to come after this wait.
    host.RunUntil([this] { return game().TimeLeft() == TimeSpan{}; }, 120);
    WrongTap();
    host.RunFrames(1);
  }

  minigame::testing::SymbolSet symbols;
  RecordingView view;
  engine::UiSystem ui{host.GetEngine()};
  int towerSwitches = 0;
};

TEST(SymbolMatchVisit, PlayTakeWatchAndLeaveWithOneTransactionEach) {
  VisitFixture f;
  f.Enter(3.0f);
  EXPECT_EQ(f.TopScreen(), "SymbolMatchStartScreen");
  f.Tap(screens::Play);
  ASSERT_TRUE(f.game().IsGameActive());
  EXPECT_TRUE(f.context().RoundPending());
  EXPECT_TRUE(f.Applied<PlayMiniGameTransaction>().empty()) << "the payment waits for the result";

  f.PlayRound(5);  // 500 points and a 5-streak bonus of 130: 7 microchips
  ASSERT_EQ(f.Applied<PlayMiniGameTransaction>().size(), 1u);
  // 500 + 130 = 630 points, and at 100 points a microchip the 6.3 is rounded up to 7.
  EXPECT_EQ(f.Applied<PlayMiniGameTransaction>()[0]->microChips, 7);
  EXPECT_EQ(f.stored().MicroChips(), 7);
  // One of the 3 energy is spent, in the same transaction that pays out the microchips.
  EXPECT_EQ(f.stored().GetEnergy(TimeManager::UtcNow()), 2);
  EXPECT_FALSE(f.context().RoundPending());
  EXPECT_EQ(f.TopScreen(), "") << "the score waits for the round-finished effect";
  f.view.FinishEffects();
  f.host.RunFrames(3);
  EXPECT_EQ(f.TopScreen(), "SymbolMatchScoreScreen");

  f.Tap(screens::ScoreTake);
  EXPECT_EQ(f.TopScreen(), "SymbolMatchContinueScreen");
  f.Tap(screens::ContinueLeave);
  EXPECT_EQ(f.TopScreen(), "SymbolMatchLeaveOfferScreen");
  f.Tap(screens::OfferWatch);
  ASSERT_EQ(f.Applied<WatchVideoMiniGameTransaction>().size(), 1u);
  EXPECT_EQ(f.Applied<WatchVideoMiniGameTransaction>()[0]->microChips, 4);  // ceil(0.5 x 7)
  // The 7 from the round plus 4 for the video.
  EXPECT_EQ(f.stored().MicroChips(), 11);
  EXPECT_EQ(f.TopScreen(), "SymbolMatchOfferRewardScreen");
  EXPECT_EQ(f.towerSwitches, 0);
  // Take and back in one frame: the tower loads once.
  ASSERT_TRUE(f.ui.QueueTap(screens::RewardTake));
  f.host.GetEngine().QueueInput({engine::InputEvent::Type::BackKey, {}});
  f.host.RunFrames(3);
  EXPECT_EQ(f.towerSwitches, 1);
  EXPECT_EQ(f.Applied<PlayMiniGameTransaction>().size(), 1u);
}

// Each block builds a fresh fixture, so the counts of transactions and tower switches start from
// nothing every time.
TEST(SymbolMatchVisit, TheFaultsOfTheSessionStayMended) {
  {
    SCOPED_TRACE("no pause screen without a round; the back key on the start screen leaves once");
    VisitFixture f;
    f.Enter(3.0f);
    f.context().ShowPauseGameScreen();
    f.host.RunFrames(3);
    EXPECT_EQ(f.TopScreen(), "SymbolMatchStartScreen");
    f.Back();
    // The visit is already being left at this point. Neither the pause request nor a second back
    // key may start another switch, so the count stays at 1.
    f.context().ShowPauseGameScreen();
    f.Back();
    EXPECT_EQ(f.towerSwitches, 1);
    EXPECT_TRUE(f.Applied<PlayMiniGameTransaction>().empty());
  }
  {
    SCOPED_TRACE("leaving from the pause screen ends the round with 0 microchips, and no later tap finishes it");
    VisitFixture f;
    f.Enter(3.0f);
    f.Tap(screens::Play);
    // One solved code gives the round something to lose: the reward of 0 below then comes from
    // abandoning it and not from an empty score.
    f.SolveCode();
    f.view.onClose();
    f.host.RunFrames(3);
    EXPECT_EQ(f.TopScreen(), "SymbolMatchPauseScreen");
    EXPECT_TRUE(f.game().IsTimerPaused());
    f.Tap(screens::PauseLeave);
    EXPECT_FALSE(f.game().IsGameActive());
    ASSERT_EQ(f.Applied<PlayMiniGameTransaction>().size(), 1u);
    EXPECT_EQ(f.Applied<PlayMiniGameTransaction>()[0]->microChips, 0);
    EXPECT_EQ(f.stored().GetEnergy(TimeManager::UtcNow()), 2) << "the energy stays spent";
    EXPECT_EQ(f.towerSwitches, 1) << "no earlier rounds: no offer";
    // The board layout is still readable after the round, and tapping all its symbols would
    // include the expected one. No finish effect and no second transaction may follow.
    for (const auto* symbol : f.game().BoardLayout()) f.game().OnBoardClicked(*symbol);
    f.host.RunFrames(3);
    EXPECT_TRUE(f.view.effects.empty());
    EXPECT_EQ(f.Applied<PlayMiniGameTransaction>().size(), 1u);
  }
  {
    SCOPED_TRACE("a round over a pending one, or without a whole energy, does not start");
    VisitFixture f;
    // One round costs 1 energy, so 0.5 is left for the attempt to go on at the end of this block.
    f.Enter(1.5f);
    f.Tap(screens::Play);
    const auto board = f.game().BoardLayout();
    // Asks for a scripted round while one is pending. A scripted round starts with its timer
    // frozen, so a timer that still runs shows that the request was turned down.
    f.context().StartTutorial(board, {board[0], board[1], board[2], board[3]});
    EXPECT_EQ(f.game().CodeList().size(), 4u);
    EXPECT_FALSE(f.game().IsTimerPaused()) << "the running round goes on";
    f.PlayRound(0);
    f.view.FinishEffects();
    f.host.RunFrames(3);
    f.Tap(screens::ScoreTake);
    EXPECT_EQ(f.TopScreen(), "SymbolMatchNoEnergyScreen") << "0.5 energy left is no whole energy";
    EXPECT_EQ(f.Applied<PlayMiniGameTransaction>().size(), 1u);
  }
  {
    SCOPED_TRACE("the application paused mid-round shows the pause screen; continue runs the timer again");
    VisitFixture f;
    f.Enter(3.0f);
    f.Tap(screens::Play);
    // Pause and resume come without a frame between them, and the pause screen still has to be
    // there afterwards.
    f.host.Pause();
    f.host.Resume();
    f.host.RunFrames(3);
    EXPECT_EQ(f.TopScreen(), "SymbolMatchPauseScreen");
    // Remembered while the pause screen is up: it must be the same ten frames later, and smaller
    // once the player continues.
    const TimeSpan left = f.game().TimeLeft();
    f.host.RunFrames(10);
    EXPECT_EQ(f.game().TimeLeft(), left);
    f.Tap(screens::PauseContinue);
    f.host.RunFrames(10);
    EXPECT_LT(f.game().TimeLeft(), left);
  }
}

TEST(SymbolMatchVisit, NoEnergyTheShopsEnergySectionAndTheOfferFromEarlierRounds) {
  VisitFixture f;
  // The 25 ZuvizUvov cover one energy_5 at 20 but not a second one, so the same button leads first
  // to a purchase and then to the screen for too little money.
  f.Enter(0.5f, 25);
  EXPECT_EQ(f.TopScreen(), "SymbolMatchNoEnergyScreen");
  f.Tap(screens::NoEnergyShop);
  EXPECT_EQ(f.TopScreen(), "EnergyShopScreen");
  f.Tap(screens::ShopBuy("energy_5"));
  EXPECT_EQ(f.TopScreen(), "EnergyPurchaseConfirmScreen");
  // Closing the confirmation buys nothing; the transaction is written by the confirm button.
  f.Tap(screens::ConfirmClose);
  EXPECT_TRUE(f.Applied<PurchaseEnergyTransaction>().empty());
  f.Tap(screens::ShopBuy("energy_5"));
  f.Tap(screens::ConfirmBuy);
  ASSERT_EQ(f.Applied<PurchaseEnergyTransaction>().size(), 1u);
  EXPECT_EQ(f.stored().ZuvizUvov(), 5);
  // 0.5 + 5 = 5.5 stored, and GetEnergy reports the whole part, 5.
  EXPECT_EQ(f.stored().GetEnergy(TimeManager::UtcNow()), 5);
  EXPECT_EQ(f.TopScreen(), "EnergyShopScreen");
  f.Tap(screens::ShopBuy("energy_5"));
  EXPECT_EQ(f.TopScreen(), "NotEnoughZuvizUvovScreen");
  f.Tap(screens::NotEnoughClose);
  EXPECT_EQ(f.TopScreen(), "EnergyShopScreen");
  EXPECT_EQ(f.Applied<PurchaseEnergyTransaction>().size(), 1u);
  f.Tap(screens::ShopClose);
  // Closing the shop offers to continue now that there is energy for a round.
  EXPECT_EQ(f.TopScreen(), "SymbolMatchContinueScreen");

  // A round of three codes, then one abandoned: the offer still counts the first round.
  f.Tap(screens::ContinuePlay);
  f.PlayRound(3);
  f.view.FinishEffects();
  f.host.RunFrames(3);
  f.Tap(screens::ScoreTake);
  f.Tap(screens::ContinuePlay);
  // Abandons the second round before it scores anything, so the offer below can come from the
  // first round alone.
  f.Back();
  EXPECT_EQ(f.TopScreen(), "SymbolMatchPauseScreen") << "the back key pauses a round";
  f.Tap(screens::PauseLeave);
  EXPECT_EQ(f.TopScreen(), "SymbolMatchLeaveOfferScreen");
  EXPECT_EQ(f.context().TotalMicrochipReward(), 4);  // ceil((300 + 90) / 100)
  f.services.ads.fakeVideos = false;
  // Gives the open offer time to notice that videos are no longer available before its watch
  // button is tapped.
  f.host.RunFrames(2);
  f.Tap(screens::OfferWatch);
  EXPECT_EQ(f.TopScreen(), "SymbolMatchLeaveOfferScreen") << "no video: the watch button is off";
  // Taking the offer without a video leaves for the tower, with no extra microchips and no video
  // transaction.
  f.Tap(screens::OfferTake);
  EXPECT_TRUE(f.Applied<WatchVideoMiniGameTransaction>().empty());
  EXPECT_EQ(f.towerSwitches, 1);
}

TEST(SymbolMatchVisit, AScriptedRoundIsPaidFrozenAndResumedByItsCommands) {
  VisitFixture f;
  // Set before the visit starts, because the context decides on entry whether to show the start
  // screen or leave the scene to the tutorial.
  static_cast<tutorial::StandInTutorialGate&>(*f.services.tutorials).active = true;
  f.Enter(2.0f);
  EXPECT_EQ(f.TopScreen(), "") << "the tutorial takes over from the start screen";
  ASSERT_EQ(minigame::ISymbolMatchSession::Current(), &f.context());
  const auto& all = f.symbols.config.symbols;
  // The board is the first eight symbols and the code is taken from the last four of them in
  // reverse, so every symbol of the code can be found on the board.
  const minigame::Symbols board(all.begin(), all.begin() + 8);
  minigame::ISymbolMatchSession::Current()->StartTutorial(board, {all[7], all[6], all[5], all[4]});
  EXPECT_TRUE(f.context().RoundPending());
  EXPECT_EQ(f.game().BoardLayout(), board);
  f.host.RunFrames(20);
  // After twenty frames the full 60 seconds are still left: a scripted round waits frozen until
  // ResumeGame lets its timer run.
  EXPECT_EQ(f.game().TimeLeft(), TimeSpan::FromSeconds(60));
  minigame::ISymbolMatchSession::Current()->ResumeGame();
  f.host.RunFrames(20);
  EXPECT_LT(f.game().TimeLeft(), TimeSpan::FromSeconds(60));
}

}  // namespace
}  // namespace varnok::game::testing

namespace varnok::game::testing {
namespace {

// Uses the game's real scenes and not the visit scene, so the switches to the mini game and back
// go through the Lifecycle and are not counted by the fixture.
TEST(MiniGameEntry, TheTowersButtonChecksTheEnergyThenSwitchesToTheMiniGame) {
  VisitFixture f;
  ASSERT_TRUE(f.BootToTower());
  auto& currencies = f.saveGame->state.Edit<Inventory>().currencies;
  currencies.SetEnergy(0.5f, TimeManager::UtcNow());
  // Lets the tower take in the lowered energy before its button is tapped.
  f.host.RunFrames(2);
  f.Tap("MiniGameButton");
  EXPECT_EQ(f.TopScreen(), "TowerNoEnergyScreen");
  f.Tap(screens::TowerNoEnergyShop);
  EXPECT_EQ(f.TopScreen(), "EnergyShopScreen");
  f.Tap(screens::ShopClose);
  // In the tower the shop has nothing to return to, unlike in the visit, where closing it leads to
  // the continue screen.
  EXPECT_EQ(f.TopScreen(), "") << "closing the shop only closes it";
  EXPECT_EQ(Lifecycle::Instance()->State(), LifecycleState::Tower);

  currencies.SetEnergy(3.0f, TimeManager::UtcNow() + TimeSpan::FromSeconds(1));
  f.Tap("MiniGameButton");
  ASSERT_TRUE(f.host.RunUntil([] { return Lifecycle::Instance()->State() == LifecycleState::SymbolMatch; }, 5));
  // The state can change before the first screen is up, so the start screen gets its own wait
  // before its leave button is tapped.
  ASSERT_TRUE(f.host.RunUntil([&] { return f.TopScreen() == "SymbolMatchStartScreen"; }, 5));
  f.Tap(screens::StartLeave);
  EXPECT_TRUE(f.host.RunUntil([] { return Lifecycle::Instance()->State() == LifecycleState::Tower; }, 5));
}

}  // namespace
}  // namespace varnok::game::testing
