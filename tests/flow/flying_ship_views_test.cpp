// The ships of the running tower as the player, the tutorial and the scene's pool meet them:
// what a tap does and who hears it, which effects each state shows, the burst of a ship bought,
// the tutorial's highlight, and a ship returned to the pool that comes back as a fresh
// placeholder answering taps again.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/context_config_store.h"
#include "engine/audio/null_audio.h"
#include "engine/ui/ui_system.h"
#include "flow/scene_contexts.h"
#include "flow_fixture.h"
#include "game/tower/economy/tower_actions.h"
#include "savegame/towers.h"
#include "tutorial/tutorial_ui_manager.h"
#include "ui/game_sounds.h"
#include "ui/pooled_object_manager.h"
#include "ui/tower/floor_ui.h"
#include "ui/tower/flying_ship_ui.h"
#include "ui/tower/tower_ui.h"
#include "ui/ui_manager.h"

namespace varnok::game::testing {
namespace {

using State = FlyingShip::State;
using Tamsel::SaveGame::DB::Towers;

// Adds taps by interface id and a record of the ids announced as clicked. The UI managers are
// process-wide singletons, so the tutorial's blocks and highlights are reset on both sides of a
// test to keep them from leaking into the next.
struct ShipFixture : FlowFixture {
  ShipFixture() {
    host.GetEngine().SetSurfaceSize(540, 960);
    tutorial::TutorialUIManager::Instance().Reset();
    // The handler captures this fixture, while the manager outlives it; the destructor must
    // disconnect it.
    clickConnection = ui::UIManager::Instance().ButtonClicked.Connect(
        [this](const std::string& id) { clicked.push_back(id); });
  }
  ~ShipFixture() {
    ui::UIManager::Instance().ButtonClicked.Disconnect(clickConnection);
    tutorial::TutorialUIManager::Instance().Reset();
  }

  // Call only once the tower is running, since it takes the first tower view in the world. Ask
  // again after a scene change: the dock belongs to the tower it was taken from.
  ui::FloorDockUI& Dock(int32_t floor, int32_t ship) {
    auto* tower = host.GetWorld().FindComponents<ui::TowerUI>().front();
    return *tower->Floors().at(floor)->Docks().at(static_cast<size_t>(ship));
  }
  // Queues the tap and runs the one frame that delivers it, so every tap also moves the ships on
  // by a frame. A failed assertion leaves only this helper; the calling test goes on.
  void Tap(const std::string& id) {
    ASSERT_TRUE(ui.QueueTap(id)) << id;
    host.RunFrames(1);
  }

  // Built on the engine of the base fixture, which therefore exists before it and is destroyed
  // after it.
  engine::UiSystem ui{host.GetEngine()};
  std::vector<std::string> clicked;
  int clickConnection = 0;
};

// Headless runs play into silence; what would have played is recorded.
engine::NullAudio& Output(FlowFixture& f) {
  auto* silent = dynamic_cast<engine::NullAudio*>(f.services.audioOutput.get());
  if (silent == nullptr) throw std::logic_error("a run without a sound device plays into NullAudio");
  return *silent;
}

// The caller passes the history's size from before its action, so sounds of the boot or of earlier
// cases stay out.
std::vector<std::string> EffectsSince(const engine::NullAudio& audio, size_t from) {
  std::vector<std::string> clips;
  for (size_t i = from; i < audio.History().size(); ++i) clips.push_back(audio.History()[i].request.clip);
  return clips;
}

// What a tap on a ship does, by the ship's state and the tutorial's blocking: only a real ship
// waiting at its dock flies out, and only such a tap reaches the tutorial.
TEST(FlyingShipViews, ATapSendsOutOnlyAWaitingRealShipAndOnlyThatTapReachesTheTutorial) {
  ShipFixture f;
  ASSERT_TRUE(f.BootToTower());
  f.host.RunFrames(2);
  ui::FlyingShipUI& ship = *f.Dock(1, 0).ship;
  ASSERT_EQ(ship.ShipState(), State::Hover) << "no crew: it waits at its dock";
  auto& gating = tutorial::TutorialUIManager::Instance();
  auto& audio = Output(f);
  int placeholderTaps = 0;
  // Counts the ship's own signal, which is separate from the ids the UI manager announces: a real
  // ship's tap raises only the latter.
  ship.Clicked.Connect([&](ui::FlyingShipUI&) { ++placeholderTaps; });

  struct Case {
    const char* what;
    std::function<void()> setUp;
    State after;
    std::vector<std::string> heardByTutorial;
    std::vector<std::string> sounds;
    int placeholderTaps;
  };
  // The cases run in order on one ship, each starting from what the last one left. The second
  // allows the id within the block set by the first; the fourth blocks again, and that drops the
  // earlier allowance. A refused tap makes a sound, an ignored one makes none.
  const std::vector<Case> cases{
      {"blocked, its id not allowed: ignored entirely", [&] { gating.BlockButtons(); }, State::Hover, {}, {}, 0},
      {"blocked, its id allowed: it flies", [&] { gating.AllowButton("ship_1_0"); }, State::FlyOut,
       {"ship_1_0"}, {ui::sounds::Tap}, 0},
      {"on its round: refused", [] {}, State::FlyOut, {}, {ui::sounds::Refused}, 0},
      {"on its round, blocked and not allowed: ignored entirely", [&] { gating.BlockButtons(); }, State::FlyOut,
       {}, {}, 0},
      {"waiting again, nothing blocked: it flies",
       [&] {
         // Both steps are needed: the block of the previous case would swallow the tap, and the
         // ship is still on its round until its progress goes back to 0.
         gating.UnblockButtons();
         ship.SetProgress(0);
       },
       State::FlyOut, {"ship_1_0"}, {ui::sounds::Tap}, 0},
      {"a placeholder asks for the floor screen: its floor presses the hangar button",
       [&] {
         // The ship is flying after the previous case, so it is put back at its dock as well. The
         // tutorial then hears the hangar button's id and not the ship's.
         ship.SetHoloMode(true);
         ship.SetProgress(0);
       },
       State::Hover, {ui::FloorUI::HangarButtonId(1)}, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set-up comes before the lists are cleared and the history is measured, so only the effects
    // of the tap are compared.
    c.setUp();
    f.clicked.clear();
    placeholderTaps = 0;
    const size_t before = audio.History().size();
    f.Tap("ship_1_0");
    EXPECT_EQ(ship.ShipState(), c.after);
    EXPECT_EQ(f.clicked, c.heardByTutorial);
    EXPECT_EQ(EffectsSince(audio, before), c.sounds);
    EXPECT_EQ(placeholderTaps, c.placeholderTaps);
  }
}

// What each state shows, over a ship's transitions in order: the jet exactly while it flies, the
// frame and one tap indicator exactly while a real ship without crew waits at its dock.
TEST(FlyingShipViews, EachTransitionShowsTheJetTheFrameAndTheTapIndicatorOfItsState) {
  ShipFixture f;
  ASSERT_TRUE(f.BootToTower());
  f.host.RunFrames(2);
  ui::FloorDockUI& dock = f.Dock(1, 0);
  // Repointed in the last step. The lambdas capture it by reference and so look at whichever ship
  // is current.
  ui::FlyingShipUI* ship = dock.ship;
  auto* pools = ui::PooledObjectManager::Instance();
  ASSERT_NE(pools, nullptr);
  const auto* tower = f.services.balancing.towers.GetById("Tower_01");

  struct Shown {
    State state;
    bool body;
    bool jet;
    bool frame;
    int indicators;
    bool operator==(const Shown&) const = default;
  };
  // Indicators are counted over the whole world and not just on this ship, so one left behind by
  // an earlier transition shows up as a second. The tower has a single ship here, so no other can
  // add to the count.
  const auto shown = [&] {
    int indicators = 0;
    for (auto* indicator : f.host.GetWorld().FindComponents<ui::ShipTapIndicator>()) {
      if (indicator->IsActiveAndEnabled()) ++indicators;
    }
    return Shown{ship->ShipState(), ship->bodyImage->Object().ActiveSelf(), ship->jet->Object().ActiveSelf(),
                 ship->ShowsHighlightFrame(), indicators};
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    Shown expected;
  };
  // Each step starts from the state the previous one reached, so the order matters. Progress 0.25
  // of the 6 s round is 1.5 s: the 1 s flight out is over and the flight in is half done, hence
  // FlyIn.
  const std::vector<Step> steps{
      {"a real ship without crew waits", [] {}, {State::Hover, true, false, true, 1}},
      {"tapped, it flies out", [&] { f.Tap("ship_1_0"); }, {State::FlyOut, true, true, false, 0}},
      {"it turns back",
       [&] { ASSERT_TRUE(f.host.RunUntil([&] { return ship->ShipState() == State::FlyIn; }, 5)); },
       {State::FlyIn, true, true, false, 0}},
      {"it unloads",
       [&] { ASSERT_TRUE(f.host.RunUntil([&] { return ship->ShipState() == State::Unload; }, 5)); },
       {State::Unload, true, false, false, 0}},
      {"delivered, it waits again",
       [&] { ASSERT_TRUE(f.host.RunUntil([&] { return ship->ShipState() == State::Hover; }, 10)); },
       {State::Hover, true, false, true, 1}},
      {"turned placeholder, it waits unmarked", [&] { ship->SetHoloMode(true); }, {State::Hover, true, false, false, 0}},
      {"real again", [&] { ship->SetHoloMode(false); }, {State::Hover, true, false, true, 1}},
      {"restored mid-flight", [&] { ship->SetProgress(0.25f); }, {State::FlyIn, true, true, false, 0}},
      {"with crew it waits unmarked, for one frame",
       [&] {
         // The edit goes straight into the save's state, so UpdateUI has to make the ship read its
         // crew before progress 0 sends it to the dock. In the other order it would arrive as a
         // ship without crew and be marked for a tap.
         f.saveGame->state.Edit<Towers>().GetTower("Tower_01").GetFloor(1).AssignCrewMember(0, 0, "pilot");
         ship->UpdateUI();
         ship->SetProgress(0);
       },
       {State::Hover, true, false, false, 0}},
      {"and is gone the next", [&] { f.host.RunFrames(1); }, {State::FlyOut, true, true, false, 0}},
      {"returned to the pool", [&] { pools->ReleaseObject(ship->Object()); },
       {State::Disabled, false, false, false, 0}},
      {"taken again for display only",
       [&] {
         // Empty services are enough for a ship that is only displayed. It gets its figures from
         // SetBalancing and then stays in Static, outside the round.
         ship = &ui::TakeFlyingShip(dock.Object(), {});
         ship->SetBalancing(tower, 1, 0);
         ship->StartStaticAnim();
       },
       {State::Static, true, false, false, 0}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    // An assertion failing inside a step only leaves that step's lambda; the comparisons below
    // still run and report the state reached.
    step.act();
    const Shown now = shown();
    // Compared field by field, so a failure names the part that is wrong.
    EXPECT_EQ(now.state, step.expected.state);
    EXPECT_EQ(now.body, step.expected.body);
    EXPECT_EQ(now.jet, step.expected.jet);
    EXPECT_EQ(now.frame, step.expected.frame);
    EXPECT_EQ(now.indicators, step.expected.indicators) << "one indicator at most, removed on every transition";
  }
}

TEST(FlyingShipViews, TheUnloadingBarFillsWithTheUnloadingInWholeUnits) {
  ShipFixture f;
  ASSERT_TRUE(f.BootToTower());
  f.host.RunFrames(1);
  ui::FlyingShipUI& ship = *f.Dock(1, 0).ship;
  EXPECT_EQ(ship.ProgressBar(), nullptr) << "a ship at its dock holds no bar";
  // The widths expected below are worked out from these 4 s.
  ASSERT_EQ(ship.Round().UnloadTime(), 4);
  ship.SetProgress(4.0f / 6);  // 1 s out, 1 s in, 2 of the 4 s unloaded
  // One frame adds 0.1 s to the 2 s already unloaded, which gives the 2.1 in the first width.
  f.host.RunFrames(1);
  ASSERT_EQ(ship.ShipState(), State::Unload);
  ui::ShipProgressBar* bar = ship.ProgressBar();
  ASSERT_NE(bar, nullptr);
  // The fill keeps its full width of 56 and the mask alone grows over it. Widths go to the nearest
  // whole unit: 29.4 becomes 29 and 54.6 becomes 55.
  EXPECT_FLOAT_EQ(bar->fill->SizeDelta().x, 56);
  EXPECT_FLOAT_EQ(bar->mask->SizeDelta().x, 29) << "56 x 2.1 / 4 = 29.4";
  // 18 frames add 1.8 s, which makes 3.9 of the 4 s. This is the last frame before the unloading
  // ends and the state changes.
  f.host.RunFrames(18);
  ASSERT_EQ(ship.ShipState(), State::Unload);
  EXPECT_FLOAT_EQ(bar->mask->SizeDelta().x, 55) << "56 x 3.9 / 4 = 54.6";
  EXPECT_FLOAT_EQ(bar->Alpha(), 1) << "faded in";
}

// The bar fades in over its easing time from transparent, fades out when the unloading ends, and
// goes back to the pool once faded: the next unloading takes a transparent bar again.
TEST(FlyingShipViews, TheUnloadingBarFadesInAndOutAndGoesBackToThePool) {
  ShipFixture f;
  ASSERT_TRUE(f.BootToTower());
  f.host.RunFrames(1);
  ui::FlyingShipUI& ship = *f.Dock(1, 0).ship;
  // 2/6 of the round is 2 s, exactly the two flights, so there are 4 s left for the fade-in to
  // finish in.
  ship.SetProgress(2.0f / 6);  // just arrived: the whole unloading ahead
  f.host.RunFrames(2);
  ui::ShipProgressBar* bar = ship.ProgressBar();
  ASSERT_NE(bar, nullptr);
  // Read from the bar itself, so the waits below follow a changed easing time.
  const float fade = bar->easingTime;
  ASSERT_GT(fade, 0);
  EXPECT_GT(bar->Alpha(), 0);
  EXPECT_LT(bar->Alpha(), 1) << "the fade-in has only begun";
  EXPECT_TRUE(bar->IsFading());
  // The two frames already run come on top of the full easing time, so the fade is certainly over.
  f.host.RunFor(fade);
  EXPECT_FLOAT_EQ(bar->Alpha(), 1);
  EXPECT_FALSE(bar->IsFading());

  ASSERT_TRUE(f.host.RunUntil([&] { return ship.ShipState() == State::Hover; }, 10));
  // The state changes first and the bar leaves later: for the length of the fade, a ship in Hover
  // still holds one.
  ASSERT_EQ(ship.ProgressBar(), bar) << "kept while it fades out";
  EXPECT_TRUE(bar->FadingOut());
  // The small extra carries the run past the end of the fade despite the 0.1 s frames.
  f.host.RunFor(fade + 0.05);
  EXPECT_EQ(ship.ProgressBar(), nullptr) << "given back once faded";
  EXPECT_FALSE(bar->Object().ActiveSelf());

  // Goes straight back to the start of unloading, without flying another round.
  ship.SetProgress(2.0f / 6);
  f.host.RunFrames(1);
  ASSERT_EQ(ship.ProgressBar(), bar) << "the pool's one free bar";
  EXPECT_LT(bar->Alpha(), 1) << "a bar taken again starts transparent";
}

TEST(FlyingShipViews, TheTapIndicatorHoversOverTheShipInItsContainerOrOnTheShip) {
  ShipFixture f;
  ASSERT_TRUE(f.BootToTower());
  f.host.RunFrames(2);
  ui::FloorUI& floor = *f.host.GetWorld().FindComponents<ui::TowerUI>().front()->Floors().at(1);
  ui::FlyingShipUI& ship = *f.Dock(1, 0).ship;
  ui::ShipTapIndicator* indicator = ship.TapIndicator();
  ASSERT_NE(indicator, nullptr);
  EXPECT_EQ(indicator->Object().Parent(), &floor.Object()) << "the floor is the configured container";
  // Centres are compared on screen because the two objects may have different parents, whose local
  // positions could not be compared.
  const auto centreOf = [](const engine::GameObject& object) {
    return object.Get<engine::UiRect>()->ScreenRect().Center();
  };
  const auto* root = ship.Object().Get<engine::UiRect>();
  // Lift is in the interface's own units while the centres are in screen units, so it has to be
  // scaled. It is subtracted because a smaller y is higher on the screen.
  const float scale = root->ToScreen().scale.y;
  EXPECT_NEAR(centreOf(indicator->Object()).x, centreOf(ship.Object()).x, 0.5f);
  EXPECT_NEAR(centreOf(indicator->Object()).y, centreOf(ship.Object()).y - ui::ShipTapIndicator::Lift * scale, 0.5f);

  ship.tapIndicatorContainer = nullptr;
  // The indicator shown was already placed in the floor. Going back to progress 0 enters the
  // waiting state anew and places one by the changed setting, so the pointer is fetched again as
  // well.
  ship.SetProgress(0);
  f.host.RunFrames(1);
  indicator = ship.TapIndicator();
  ASSERT_NE(indicator, nullptr);
  EXPECT_EQ(indicator->Object().Parent(), &ship.Object()) << "without a container, on the ship";
  EXPECT_NEAR(centreOf(indicator->Object()).x, centreOf(ship.Object()).x, 0.5f);
  EXPECT_NEAR(centreOf(indicator->Object()).y, centreOf(ship.Object()).y - ui::ShipTapIndicator::Lift * scale, 0.5f);
}

TEST(FlyingShipViews, OnlyAShipBoughtWhileTheFloorIsShownArrivesWithTheBurst) {
  ShipFixture f;
  // Changed before the boot, so that the floor is built with two docks from the start.
  auto& floorRecord = *f.services.balancing.floorRecords.front();
  // Ship 1 is offered from level 1 for 50 credits, unlike ship 0, which costs nothing.
  floorRecord.shipUnlocks.push_back({1, 50});
  floorRecord.balancing.back().shipCount = 2;
  floorRecord.balancing.front().shipCount = 2;
  ASSERT_TRUE(f.BootToTower());
  f.host.RunFrames(1);
  ui::FlyingShipUI& first = *f.Dock(1, 0).ship;
  ui::FlyingShipUI& second = *f.Dock(1, 1).ship;
  EXPECT_EQ(first.SpawnBurst(), nullptr) << "a ship bought before is simply there";
  ASSERT_TRUE(second.HoloMode());

  // Exactly the price of ship 1.
  f.services.currency.SetCredits(50);
  const TowerActionContext context{*f.services.saveGame, f.services.currency, {}, DateTime{}};
  // Buys through the game's action and not through a button. No frame runs before the checks
  // below, so the floor must turn the placeholder real and start the burst within this call.
  ASSERT_TRUE(BuyShip(context, *f.services.balancing.towers.GetById("Tower_01"), 1, 1));
  EXPECT_FALSE(second.HoloMode());
  ui::ShipSpawnBurst* burst = second.SpawnBurst();
  ASSERT_NE(burst, nullptr);
  EXPECT_TRUE(burst->IsPlaying());
  EXPECT_TRUE(burst->Object().ActiveInHierarchy());
  EXPECT_EQ(first.SpawnBurst(), nullptr);
  // The 0.2 s beyond the burst's duration are two frames in which it can be handed back.
  f.host.RunFor(ui::ShipSpawnBurst::Duration + 0.2);
  EXPECT_EQ(second.SpawnBurst(), nullptr) << "gone once played";
  // The pointer may still be read here because the pool switches a returned object off and keeps
  // it.
  EXPECT_FALSE(burst->Object().ActiveSelf()) << "back in the pool";

  // Played without a purchase: with one free burst in the pool, getting the same address back
  // shows that it was really returned.
  second.PlaySpawnAnim();
  EXPECT_EQ(second.SpawnBurst(), burst) << "the pool hands the same burst out again";
  EXPECT_TRUE(burst->IsPlaying());
}

TEST(FlyingShipViews, TheTutorialHighlightsAShipOnceAndItsWishReachesAShipTakenLater) {
  ShipFixture f;
  ASSERT_TRUE(f.BootToTower());
  f.host.RunFrames(1);
  auto& gating = tutorial::TutorialUIManager::Instance();
  ui::FloorDockUI& dock = f.Dock(1, 0);
  ui::FlyingShipUI* ship = dock.ship;
  // Counts the active children by name, so a second marker attached by a repeated request would be
  // seen, while one that is switched off is not.
  const auto markers = [&] {
    int count = 0;
    for (auto* object : ship->Object().Children()) {
      if (object->ActiveSelf() && object->Name() == "HighlightMarker") ++count;
    }
    return count;
  };

  gating.HighlightUI("ship_1_0");
  // The repeat must change nothing: one marker, and still one line in the log.
  gating.HighlightUI("ship_1_0");
  EXPECT_TRUE(ship->IsHighlighted());
  EXPECT_EQ(markers(), 1) << "attached once";
  EXPECT_EQ(f.log.Count("Enable highlight!"), 1);
  gating.UnhighlightUI("ship_1_0");
  EXPECT_FALSE(ship->IsHighlighted());
  EXPECT_EQ(markers(), 0);

  gating.HighlightUI("ship_1_0");
  auto* pools = ui::PooledObjectManager::Instance();
  // Only the ship lets go. The tutorial's request for the id was not withdrawn and waits for the
  // next ship that takes it.
  pools->ReleaseObject(ship->Object());
  EXPECT_FALSE(ship->IsHighlighted()) << "a released ship lets its marker go";
  // Fresh from the pool the ship has no id yet, so there is nothing for the stored request to
  // match.
  ship = &ui::TakeFlyingShip(dock.Object(), {});
  EXPECT_FALSE(ship->IsHighlighted());
  // Floor 1 and ship 0 give it the id "ship_1_0", and that is the moment the request applies.
  ship->SetBalancing(f.services.balancing.towers.GetById("Tower_01"), 1, 0);
  EXPECT_TRUE(ship->IsHighlighted()) << "the stored wish reaches the ship as it takes the id";
  EXPECT_EQ(markers(), 1);
  // One line for the first pair of requests, one for the request before the release, and one as
  // the ship took the id again.
  EXPECT_EQ(f.log.Count("Enable highlight!"), 3);
}

TEST(FlyingShipViews, AShipReturnedToThePoolComesBackFreshAndAnswersTapsAgain) {
  ShipFixture f;
  // Crew assigned before the boot makes the ship set off by itself, so it reaches Unload without a
  // tap.
  f.saveGame->state.Edit<Towers>().GetTower("Tower_01").GetFloor(1).AssignCrewMember(0, 0, "pilot");
  ASSERT_TRUE(f.BootToTower());
  ui::FloorDockUI& dock = f.Dock(1, 0);
  ui::FlyingShipUI* ship = dock.ship;
  // Released in the middle of unloading, when it holds the most to give back: a progress bar, an
  // id and the figures of its dock.
  ASSERT_TRUE(f.host.RunUntil([&] { return ship->ShipState() == State::Unload; }, 10));
  ASSERT_NE(ship->ProgressBar(), nullptr);
  ASSERT_TRUE(ui::UIManager::Instance().IsRegistered("ship_1_0"));

  auto* pools = ui::PooledObjectManager::Instance();
  ASSERT_NE(pools, nullptr);
  int placeholderTaps = 0;
  ship->Clicked.Connect([&](ui::FlyingShipUI&) { ++placeholderTaps; });
  pools->ReleaseObject(ship->Object());
  EXPECT_EQ(ship->ShipState(), State::Disabled);
  EXPECT_TRUE(ship->HoloMode());
  EXPECT_EQ(ship->InterfaceId(), "");
  EXPECT_FALSE(ui::UIManager::Instance().IsRegistered("ship_1_0")) << "its id is given up";
  EXPECT_EQ(ship->ProgressBar(), nullptr) << "its progress bar is let go";
  // Clicks the button directly, since the ship has no id left by which Tap could find it.
  ship->button->InjectClick();
  EXPECT_EQ(ship->ShipState(), State::Disabled) << "a released ship ignores taps";
  EXPECT_EQ(placeholderTaps, 0);
  EXPECT_TRUE(f.clicked.empty()) << "nor does the tutorial hear it";

  // Taken again for the dock: the same object, as a fresh placeholder without crew figures.
  f.saveGame->state.Edit<Towers>().GetTower("Tower_01").GetFloor(1).ResignCrewMember(0, 0);
  ui::TowerViewServices services;
  services.saveGame = f.services.saveGame.get();
  services.currency = &f.services.currency;
  ui::FlyingShipUI& again = ui::TakeFlyingShip(dock.Object(), services);
  EXPECT_EQ(&again, ship) << "the pool hands the released ship out again";
  EXPECT_EQ(again.ShipState(), State::Disabled);
  EXPECT_TRUE(again.HoloMode());
  EXPECT_EQ(again.InterfaceId(), "");
  EXPECT_FALSE(again.Round().IsAutoUnload());
  EXPECT_EQ(again.Round().Credits(), 0) << "no figures of its last dock";
  EXPECT_EQ(again.Round().UnloadTime(), 0);
  EXPECT_EQ(again.Round().FlyOutLength(), 0);
  // The order in which a dock ship is brought to life: SetBalancing gives it its id and figures,
  // leaving holo mode makes it real, and StartAnim begins its round. Until then it stays Disabled.
  again.SetBalancing(f.services.balancing.towers.GetById("Tower_01"), 1, 0);
  again.SetHoloMode(false);
  again.StartAnim();
  f.host.RunFrames(2);
  ASSERT_EQ(again.ShipState(), State::Hover);
  EXPECT_EQ(ui::UIManager::Instance().GetUIObjects("ship_1_0").size(), 1u) << "registered once";
  f.Tap("ship_1_0");
  EXPECT_EQ(again.ShipState(), State::FlyOut) << "it answers its taps again";
  EXPECT_EQ(placeholderTaps, 0);
  // A refused transition or a double registration is only logged, so the log is checked along with
  // the state.
  EXPECT_FALSE(f.log.Contains("Not allowed state transition"));
  EXPECT_FALSE(f.log.Contains("Trying to add UI Object twice"));
}

TEST(FlyingShipViews, AFloorReachingTheUnlockLevelGainsAPlaceholderShipAtRest) {
  ShipFixture f;
  auto& floorRecord = *f.services.balancing.floorRecords.front();
  // Ship 1 is tied to level 2, and only that level's entry counts two ships; level 1 still shows a
  // single dock.
  floorRecord.shipUnlocks.push_back({2, 50});
  floorRecord.balancing.back().shipCount = 2;
  ASSERT_TRUE(f.BootToTower());
  auto* tower = f.host.GetWorld().FindComponents<ui::TowerUI>().front();
  ui::FloorUI& floor = *tower->Floors().at(1);
  ASSERT_EQ(floor.DockCount(), 1);
  EXPECT_FALSE(ui::UIManager::Instance().IsRegistered("ship_1_1"));

  // Just enough for the upgrade to level 2. The 50 credits for ship 1 are not there, so it can
  // only appear as a placeholder.
  f.services.currency.SetCredits(20);
  f.host.RunFrames(1);
  f.Tap(ui::FloorUI::UpgradeButtonId(1));
  // The dock is already there after the single frame of the tap.
  ASSERT_EQ(floor.DockCount(), 2) << "level 2 offers ship 1";
  ui::FlyingShipUI& added = *f.Dock(1, 1).ship;
  f.host.RunFrames(2);
  EXPECT_EQ(added.InterfaceId(), "ship_1_1");
  EXPECT_TRUE(added.HoloMode()) << "not bought yet";
  EXPECT_EQ(added.ShipState(), State::Hover);
  // The new dock gets a ship of its own and does not take over the one at dock 0. The loop below
  // then checks that each id has exactly one object.
  EXPECT_NE(&added, f.Dock(1, 0).ship);
  for (const char* id : {"ship_1_0", "ship_1_1"}) {
    EXPECT_EQ(ui::UIManager::Instance().GetUIObjects(id).size(), 1u) << id;
  }
  int placeholderTaps = 0;
  added.Clicked.Connect([&](ui::FlyingShipUI&) { ++placeholderTaps; });
  // The tap leaves the placeholder where it is: it raises Clicked and never starts a round.
  f.Tap("ship_1_1");
  EXPECT_EQ(placeholderTaps, 1) << "a placeholder asks for the floor screen";
  EXPECT_EQ(added.ShipState(), State::Hover);
}

TEST(FlyingShipViews, ATowerLeftAndEnteredAgainHasEachShipOnceAndAnswering) {
  ShipFixture f;
  ASSERT_TRUE(f.BootToTower());
  f.host.RunFrames(2);
  std::vector<std::string> loaded;
  // Connected after the boot, so the start-up scenes are not in the list and its first entry is
  // the clear scene.
  f.host.GetWorld().Scenes().loaded.Connect(
      [&](const engine::SceneInfo& scene) { loaded.push_back(scene.name); });
  // Stored before the switch, because SwitchToClearScene takes no argument: the store is what
  // carries the destination. It names the tower already running, so the same ids are registered a
  // second time.
  ContextConfigStore::Instance().StoreConfig(ClearSceneContext::SwitchTower("Tower_01"));
  Lifecycle::Instance()->SwitchToClearScene();
  // Two loads are awaited because the tower is entered only by way of the clear scene.
  ASSERT_TRUE(f.host.RunUntil([&] { return loaded.size() >= 2; }, 10));
  EXPECT_EQ(loaded, (std::vector<std::string>{"clearScene", "tower"}));
  f.host.RunFrames(2);

  EXPECT_EQ(ui::UIManager::Instance().GetUIObjects("ship_1_0").size(), 1u)
      << "the ship of the tower left is gone from the registry";
  // Fetched only now, since the ship from before the switch went with its scene.
  ui::FlyingShipUI& ship = *f.Dock(1, 0).ship;
  ASSERT_EQ(ship.ShipState(), State::Hover);
  f.Tap("ship_1_0");
  EXPECT_EQ(ship.ShipState(), State::FlyOut);
  // One entry and not two: no handler of the former ship answers the tap as well.
  EXPECT_EQ(f.clicked, std::vector<std::string>{"ship_1_0"});
  EXPECT_FALSE(f.log.Contains("Trying to add UI Object twice"));
}

}  // namespace
}  // namespace varnok::game::testing
