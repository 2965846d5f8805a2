// The tower scene's views as a player meets them: which floors the stack shows, what the
// construction floor offers, the milestone bar's bands, the boost floor's labels, buttons the
// tutorial hides or blocks, and the reward particles that fly into the top bar.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/host/headless_host.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "flow_fixture.h"
#include "localization/language_content.h"
#include "savegame/towers.h"
#include "tutorial/tutorial_ui_manager.h"
#include "flow/mini_game_entry.h"
#include "game/minigame/minigame_fixture.h"
#include "ui/highlightable_ui.h"
#include "ui/pooled_object_manager.h"
#include "ui/tower/credits_fx_layer.h"
#include "ui/tower/hud_particles.h"
#include "ui/tower/tower_ui.h"
#include "ui/ui_manager.h"
#include "util/number_format.h"

namespace varnok::game::testing {
namespace {

using Tamsel::SaveGame::DB::Towers;

// "Tower_01" with three floors of the fixture's floor record (level-1 cost 10, last level 2), and
// the shipped texts.
struct ViewFixture : FlowFixture {
  // All three floor entries are the same record, so floors 2 and 3 cost the same as floor 1, and a
  // change to that record reaches each of them. The braced list is complete before the assignment
  // replaces the old floors, so reading floors[0] in it is fine.
  ViewFixture() {
    host.GetEngine().SetSurfaceSize(540, 960);
    services.languages.SetContent(com::varnokgames::loca::LoadLanguages(VARNOK_CONTENT_DIR));
    auto* tower = services.balancing.towerRecords.front().get();
    tower->floors = {tower->floors[0], tower->floors[0], tower->floors[0]};
    // The tutorial manager is a singleton that outlives the fixture. It is reset here and again in
    // the destructor, so hidden or blocked buttons neither arrive from an earlier test nor leak
    // into a later one.
    tutorial::TutorialUIManager::Instance().Reset();
  }
  ~ViewFixture() { tutorial::TutorialUIManager::Instance().Reset(); }

  // Gives write access to a floor's stored state. Called before BootToTower it decides what the
  // scene is built from. Level() reads through FindFloor instead, where null stands for a floor
  // never stored.
  Tamsel::SaveGame::DB::TowersTowerFloor& Stored(int32_t floor) {
    return saveGame->state.Edit<Towers>().GetTower("Tower_01").GetFloor(floor);
  }
  // Needs the tower scene to be up: front() on an empty component list is undefined, so call it
  // only after BootToTower has succeeded.
  ui::TowerUI& View() { return *host.GetWorld().FindComponents<ui::TowerUI>().front(); }
  // A tap is only queued, so frames have to run before its effect can be read. QueueTap is
  // expected to accept taps on disabled, blocked and hidden buttons too; tests of a refusal then
  // check that the level did not change. The ASSERT leaves only this helper, not the calling test.
  void Tap(const std::string& id) {
    ASSERT_TRUE(ui.QueueTap(id)) << id;
    host.RunFrames(2);
  }
  // 0 for a floor never stored.
  int32_t Level(int32_t floor) {
    const auto* stored = saveGame->Get<Towers>().FindTower("Tower_01")->FindFloor(floor);
    return stored != nullptr ? stored->Level() : 0;
  }

  // Built from the base fixture's host, which exists before the members of this struct are
  // initialised.
  engine::UiSystem ui{host.GetEngine()};
};

// Each case writes its floors into the savegame first and boots afterwards, so the views come from
// stored state. A new fixture per case keeps the cases apart.
TEST(TowerViews, TheStackShowsTheOpenFloorsAndOffersTheNextOne) {
  struct Case {
    const char* name;
    std::function<void(ViewFixture&)> stored;
    // The highest open floor and the floors with a view can differ: a fully researched floor 2
    // counts as open, so the offer moves to 3, yet it has no view until it is claimed.
    int32_t highest;
    std::vector<int32_t> floorViews;
    int32_t offered;  // 0: every floor open, no offer
  };
  // The offer is the highest open floor plus one: 1 gives 2, 2 gives 3. With floor 3 open there is
  // no fourth floor, so it becomes 0.
  const std::vector<Case> cases{
      {"a fresh install", [](ViewFixture&) {}, 1, {1}, 2},
      {"floor 2 researched, not claimed",
       [](ViewFixture& f) { f.Stored(2).SetResearchLevel(balancing::FloorBalancing::MaxResearchLevel); }, 2, {1}, 3},
      {"floor 3 claimed above an unopened floor 2",
       [](ViewFixture& f) {
         // Floor 3 is stored as claimed, but the unopened floor 2 ends the run of open floors. The
         // highest stays 1, floor 3 gets no view and floor 2 is still the one offered.
         f.Stored(3).SetClaimed();
         f.Stored(3).SetLevel(1);
       },
       1, {1}, 2},
      {"every floor claimed",
       [](ViewFixture& f) {
         for (int32_t floor : {2, 3}) {
           f.Stored(floor).SetClaimed();
           f.Stored(floor).SetLevel(1);
         }
       },
       3, {1, 2, 3}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ViewFixture f;
    c.stored(f);
    ASSERT_TRUE(f.BootToTower());
    f.host.RunFrames(2);
    auto& view = f.View();
    EXPECT_EQ(view.HighestOpenFloor(), c.highest);
    std::vector<int32_t> shown;
    // Collecting the keys in iteration order makes the comparison check the order of the floors as
    // well as which ones are there.
    for (const auto& [floor, floorView] : view.Floors()) shown.push_back(floor);
    EXPECT_EQ(shown, c.floorViews);
    EXPECT_EQ(view.ConstructionFloorId(), c.offered);
    EXPECT_TRUE(view.constructionFloor->ActiveInHierarchy()) << "the construction floor stays in the stack";
    // With nothing left to offer only the claim panel goes; the construction floor around it stays
    // active.
    EXPECT_EQ(view.claimPanel->ActiveSelf(), c.offered != 0);
    // The widget id carries the floor number, so finding the claim button under this id shows that
    // it is bound to the offered floor.
    if (c.offered != 0) {
      EXPECT_EQ(f.ui.FindWidget(ui::TowerUI::ClaimButtonId(c.offered)), &view.claimButton->Object());
    }
  }
}

TEST(TowerViews, TheClaimButtonTakesTheOfferedFloorOnceTheCreditsReachItsPrice) {
  ViewFixture f;
  ASSERT_TRUE(f.BootToTower());
  auto& view = f.View();
  // Just under the price of 10, so a check on rounded credits would wrongly enable the button.
  f.services.currency.SetCredits(9.99);
  f.host.RunFrames(1);
  EXPECT_FALSE(view.claimButton->State()) << "the price of floor 2 is 10";
  f.Tap(ui::TowerUI::ClaimButtonId(2));
  EXPECT_EQ(f.Level(2), 0);

  // Exactly the price is enough, and the claim spends it all: 10 - 10 leaves the 0 expected below.
  f.services.currency.SetCredits(10);
  f.host.RunFrames(1);
  EXPECT_TRUE(view.claimButton->State());
  f.Tap(ui::TowerUI::ClaimButtonId(2));
  EXPECT_EQ(f.Level(2), 1);
  EXPECT_EQ(f.services.currency.Credits(), 0);
  EXPECT_EQ(view.ConstructionFloorId(), 3) << "the offer moves on";
  // The claim button changes its id with the offer: it answers to floor 3 now, and the id for
  // floor 2 finds nothing.
  EXPECT_NE(f.ui.FindWidget(ui::TowerUI::ClaimButtonId(3)), nullptr);
  EXPECT_EQ(f.ui.FindWidget(ui::TowerUI::ClaimButtonId(2)), nullptr);
  EXPECT_NE(f.ui.FindWidget(ui::FloorUI::UpgradeButtonId(2)), nullptr) << "floor 2's view is built";
  EXPECT_TRUE(ui::UIManager::Instance().IsRegistered(std::string(ui::FloorUI::InfoPanelPrefix) + "2"));
}

TEST(TowerViews, TheMilestoneBarShowsTheLevelAndTheNextLevelWithinTheNextUnlock) {
  // Main is the level's share of the way from the last milestone to the next, increment the same
  // for level + 1. The first stretch starts at level 1, so level 4 gives (4 - 1) / (5 - 1) = 0.75
  // and 4 / 4 = 1. Level 5 starts the next stretch with 0 / 5 and 1 / 5.
  balancing::FloorBalancing floor;
  using Type = balancing::FloorUnlockType;
  floor.unlocks.entries = {{5, Type::Bonus_50}, {10, Type::Bonus_100}};
  struct Case {
    int32_t level;
    ui::ProgressBands bands;
  };
  const std::vector<Case> cases{
      {1, {0.0f, 0.25f}},   // 1 ... 5
      {4, {0.75f, 1.0f}},   // the next level reaches the milestone
      {5, {0.0f, 0.2f}},    // 5 ... 10
      {9, {0.8f, 1.0f}},
      {10, {1.0f, 1.0f}},   // beyond the last milestone both bands are full
      {40, {1.0f, 1.0f}},
  };
  for (const auto& c : cases) {
    const auto bands = ui::FloorUI::MilestoneBands(floor, c.level);
    EXPECT_FLOAT_EQ(bands.main, c.bands.main) << "level " << c.level;
    EXPECT_FLOAT_EQ(bands.increment, c.bands.increment) << "level " << c.level;
  }
  EXPECT_EQ(ui::DetailedProgressBar::Bands(-3, 0, 10, 1), (ui::ProgressBands{0, 0})) << "clamped below";

  // A floor view draws its bands at those widths and follows an upgrade.
  ViewFixture f;
  // Set before the boot so that the view is built with these milestones. Level 1 lies in the
  // stretch 1 ... 2, which makes the increment 1 / 1, a full bar, while main is 0.
  f.services.balancing.floorRecords.front()->unlocks.entries = {{2, Type::New_Ship}, {4, Type::Bonus_50}};
  ASSERT_TRUE(f.BootToTower());
  auto& bar = *f.View().Floors().at(1)->milestoneBar.Get();
  EXPECT_EQ(bar.Shown(), (ui::ProgressBands{0, 1}));
  const float width = bar.width;
  EXPECT_FLOAT_EQ(bar.incrementMask->SizeDelta().x, width);
  // Exactly the price of level 2, so a single upgrade goes through.
  f.services.currency.SetCredits(20);
  f.Tap(ui::FloorUI::UpgradeButtonId(1));
  ASSERT_EQ(f.Level(1), 2);
  // The stretch is now 2 ... 4, giving 0 / 2 and 1 / 2. The bands follow the unlock list alone:
  // level 2 being the floor's last level does not fill the bar.
  EXPECT_EQ(bar.Shown(), (ui::ProgressBands{0, 0.5f})) << "level 2 of 2 ... 4";
  EXPECT_FLOAT_EQ(bar.mainMask->SizeDelta().x, 0);
  EXPECT_FLOAT_EQ(bar.incrementMask->SizeDelta().x, width / 2);
}

TEST(TowerViews, TheUpgradeButtonFollowsTheCreditsAndStopsAtTheLastLevel) {
  ViewFixture f;
  ASSERT_TRUE(f.BootToTower());
  auto& button = *f.View().Floors().at(1)->upgradeButton.Get();
  // Returns the first active child that has a text. With neither caption active it gives "(none)",
  // which makes a failed comparison readable.
  auto caption = [&] {
    // The price caption or the max text, whichever is shown.
    for (const auto* part : button.Object().Children()) {
      const auto* label = part->Get<engine::Text>();
      if (label != nullptr && part->ActiveSelf()) return label->text;
    }
    return std::string("(none)");
  };
  f.services.currency.SetCredits(19);
  f.host.RunFrames(1);
  EXPECT_FALSE(button.State()) << "level 2 costs 20";
  EXPECT_EQ(caption(), "Upgrade 20");
  f.services.currency.SetCredits(20);
  f.host.RunFrames(1);
  EXPECT_TRUE(button.State()) << "a change of the credits refreshes the button";
  f.Tap(ui::FloorUI::UpgradeButtonId(1));
  ASSERT_EQ(f.Level(1), 2);
  // Far more than any price here, so the disabled button can only be due to the last level being
  // reached.
  f.services.currency.SetCredits(1e12);
  f.host.RunFrames(1);
  EXPECT_FALSE(button.State()) << "the last level, whatever the credits";
  EXPECT_EQ(caption(), "MAX");
}

TEST(TowerViews, HiddenAndBlockedButtonsRefuseTapsAndWishesReachFloorsBuiltLater) {
  ViewFixture f;
  auto& gating = tutorial::TutorialUIManager::Instance();
  ASSERT_TRUE(f.BootToTower());
  // Covers the claim for 10 and the upgrade for 20, so no tap below is refused for want of
  // credits.
  f.services.currency.SetCredits(1000);
  const std::string upgrade1 = ui::FloorUI::UpgradeButtonId(1);

  gating.BlockButtons();
  // The allow list works by button id and makes an exception to the block, which is why the claim
  // below succeeds while the upgrade tap before it does not.
  gating.AllowButton(ui::TowerUI::ClaimButtonId(2));
  f.Tap(upgrade1);
  EXPECT_EQ(f.Level(1), 1) << "blocked";

  // A wish for floor 2's button before floor 2 exists.
  gating.HideUI(ui::FloorUI::UpgradeButtonId(2));
  f.Tap(ui::TowerUI::ClaimButtonId(2));
  ASSERT_EQ(f.Level(2), 1) << "the allowed claim works while the rest is blocked";
  EXPECT_FALSE(ui::UIManager::Instance().IsVisible(ui::FloorUI::UpgradeButtonId(2)));
  // The block is lifted before the next tap, so its refusal can only come from the button being
  // hidden.
  gating.UnblockButtons();
  f.Tap(ui::FloorUI::UpgradeButtonId(2));
  EXPECT_EQ(f.Level(2), 1) << "a hidden button takes no taps";

  f.Tap(upgrade1);
  EXPECT_EQ(f.Level(1), 2) << "unblocked";
  gating.HideUI(std::string(ui::FloorUI::InfoPanelPrefix) + "1");
  EXPECT_FALSE(f.View().Floors().at(1)->infoPanelObject->ActiveSelf()) << "the tutorial hides the info panel";
}

TEST(TowerViews, TheTowerOpensAtTheGroundAndScrollsByWheelAndArrowKeys) {
  ViewFixture f;
  // Stored before the boot, so the tower starts with three floor views and is taller than the
  // screen.
  for (int32_t floor : {2, 3}) {
    f.Stored(floor).SetClaimed();
    f.Stored(floor).SetLevel(1);
  }
  ASSERT_TRUE(f.BootToTower());
  f.host.RunFrames(2);
  auto& scroll = *f.View().scrollView.Get();
  ASSERT_GT(scroll.MaxOffset().y, 0) << "three floors outgrow the screen";
  // The normalised position runs from 0 at the roof to 1 at the ground, where the offset equals
  // MaxOffset.
  EXPECT_FLOAT_EQ(scroll.NormalizedPosition().y, 1) << "the view opens at the ground";

  using Type = engine::InputEvent::Type;
  auto key = [&](Type type, engine::ArrowKey which) {
    // The middle of the 540 x 960 surface, a point over the scroll view.
    engine::InputEvent event{type, {270, 480}};
    event.key = which;
    f.host.GetEngine().QueueInput(event);
  };
  // Half the range a second for 0.5 s is 0.25, so 1 becomes 0.75. The tolerance leaves room for
  // whole frames.
  key(Type::KeyDown, engine::ArrowKey::Up);
  f.host.RunFor(0.5);
  const float afterUp = scroll.NormalizedPosition().y;
  EXPECT_NEAR(afterUp, 0.75f, 0.02f) << "half a second at half the tower a second";
  key(Type::KeyUp, engine::ArrowKey::Up);
  f.host.RunFor(0.5);
  EXPECT_FLOAT_EQ(scroll.NormalizedPosition().y, afterUp) << "released, it stays";
  // A full second would move by 0.5, from 0.75 to 1.25, past the end, so this run has to be
  // clamped to 1.
  key(Type::KeyDown, engine::ArrowKey::Down);
  f.host.RunFor(1);
  key(Type::KeyUp, engine::ArrowKey::Down);
  f.host.RunFrames(1);
  EXPECT_FLOAT_EQ(scroll.NormalizedPosition().y, 1) << "clamped at the ground";

  // The view stands at the ground, offset equal to MaxOffset, so any move by the wheel shows as a
  // smaller offset.
  engine::InputEvent wheel{Type::Scroll, {270, 480}};
  wheel.scroll = 2;
  f.host.GetEngine().QueueInput(wheel);
  f.host.RunFrames(2);
  EXPECT_LT(scroll.Offset().y, scroll.MaxOffset().y) << "the wheel scrolls towards the roof";
}

TEST(BotFloorUI, LabelsShowOnlyFasterShipsAndMoreCredits) {
  // A speed of 0 and a credits factor of 1 are the neutral values. Negative speed means shorter
  // flights; an empty result means no label.
  struct Case {
    float speed;
    float credits;
    std::optional<long> speedPercent;
    std::optional<long> creditsFactor;
  };
  // Values are rounded, not cut: -0.254 gives -25 and 2.5 gives 3. Whether a label shows is
  // decided before rounding, so 1.0001 is more than 1 and still shows a factor of 1. A slower ship
  // (0.3) or fewer credits (0.5) show nothing.
  const std::vector<Case> cases{
      {0, 1, std::nullopt, std::nullopt},
      {-0.5f, 1, -50, std::nullopt},
      {-0.254f, 2, -25, 2},
      {0.3f, 0.5f, std::nullopt, std::nullopt},
      {0, 2.5f, std::nullopt, 3},
      {0, 1.0001f, std::nullopt, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::BotFloorUI::SpeedPercent(c.speed), c.speedPercent) << c.speed;
    EXPECT_EQ(ui::BotFloorUI::CreditsFactor(c.credits), c.creditsFactor) << c.credits;
  }
}

// A particle layer over a 540 x 960 screen with a target at the top, at `fps` frames a second.
struct ParticleFixture {
  // The fixed frame step makes the number of particles spawned per frame exact. The target is
  // found by the name given to its HighlightableUI, so that component and its container have to be
  // in place before particles are spawned.
  explicit ParticleFixture(double fps) : host(engine::HeadlessOptions{.frameStep = 1.0 / fps}) {
    host.GetEngine().SetSurfaceSize(540, 960);
    host.GetWorld().Create("Pools").Add<ui::PooledObjectManager>();
    auto& canvas = host.GetWorld().Create("Hud");
    canvas.Add<engine::Canvas>();
    auto& target = host.GetWorld().Create("Credits", &canvas);
    target.Add<engine::UiRect>().SetAnchored({0.5f, 0}, {0, 40}, {100, 40});
    target.Add<ui::HighlightableUI>("ParticleTarget").container = &target;
    auto& layer = host.GetWorld().Create("Particles", &canvas);
    layer.Add<engine::UiRect>().SetStretch();
    manager = &layer.Add<ui::HudParticleManager>();
    manager->layer = &layer;
    host.RunFrames(1);
  }

  engine::HeadlessHost host;
  engine::UiSystem ui{host.GetEngine()};
  // Owned by the host's world; valid as long as the fixture lives.
  ui::HudParticleManager* manager = nullptr;
};

TEST(HudParticleManager, SpawnsOverTheSpawnDurationAndEveryParticleArrivesOnce) {
  ParticleFixture f(30);
  int arrived = 0;
  // The callback runs once per arriving particle, not once per call, so ten particles add ten.
  f.manager->SpawnParticles({}, {270, 800}, 10, "ParticleTarget", [&] { ++arrived; });
  std::vector<int> flying;
  for (int frame = 0; frame < 5; ++frame) {
    f.host.RunFrames(1);
    flying.push_back(f.manager->FlyingCount());
  }
  // Ten particles in five frames of 1/30 s. The count never drops in between, so none arrives
  // before the last has spawned.
  EXPECT_EQ(flying, (std::vector<int>{2, 4, 6, 8, 10})) << "two a frame at 30 frames a second";
  EXPECT_EQ(f.manager->ScheduledCount(), 0);
  f.host.RunFor(3);
  EXPECT_EQ(f.manager->FlyingCount(), 0);
  EXPECT_EQ(arrived, 10);

  f.manager->SpawnParticles({}, {270, 800}, 1, "ParticleTarget", [&] { ++arrived; });
  f.host.RunFrames(1);
  EXPECT_EQ(f.manager->FlyingCount(), 1) << "a single particle spawns at once";
  f.host.RunFor(3);
  EXPECT_EQ(arrived, 11);

  // Two requests that must come to nothing: a name no control has, and a known target whose object
  // is inactive. Scheduled and flying particles are summed, so none may be waiting either.
  f.manager->SpawnParticles({}, {270, 800}, 5, "NoSuchControl", [&] { ++arrived; });
  f.host.GetWorld().FindComponents<ui::HighlightableUI>().front()->Object().SetActive(false);
  f.manager->SpawnParticles({}, {270, 800}, 5, "ParticleTarget", [&] { ++arrived; });
  f.host.RunFrames(10);
  EXPECT_EQ(f.manager->ScheduledCount() + f.manager->FlyingCount(), 0)
      << "an unknown or invisible target shows nothing";
}

TEST(TopHudUI, TheIconListKeepsTheOrderOfAddingWithTheLastIconAtTheBarsRightEnd) {
  ViewFixture f;
  ASSERT_TRUE(f.BootToTower());
  f.host.RunFrames(1);
  auto* bar = ui::TopHudUI::Instance();
  ASSERT_NE(bar, nullptr);
  // Set after the boot: the mini-game entry notices the unlock in a running scene and adds its
  // button in the next frame.
  f.services.balancing.global.miniGame = minigame::testing::ExampleBalancing();  // unlocked
  f.host.RunFrames(1);
  auto* miniGame = f.ui.FindWidget(MiniGameEntry::ButtonId);
  ASSERT_NE(miniGame, nullptr);
  EXPECT_EQ(miniGame->Parent(), bar->iconList.Get()) << "the mini-game button is one of the bar's icons";

  // The icons are made under an object outside the bar, so AddToIconList has to bring them into
  // it.
  auto& scratch = f.host.GetWorld().Create("Scratch");
  auto& second = ui::CreateTopBarIcon(scratch, "SecondIcon", "Hud.Map", "star", {255, 255, 255, 255});
  auto& third = ui::CreateTopBarIcon(scratch, "ThirdIcon", "Hud.Map", "circle", {255, 255, 255, 255});
  bar->AddToIconList(second.Object());
  bar->AddToIconList(third.Object());
  f.host.RunFrames(1);
  const auto rect = [](engine::GameObject& o) { return o.Get<engine::UiRect>()->ScreenRect(); };
  const engine::Rect barRect = rect(bar->Object());
  // Screen pixels per layout unit. The margin of 10 at the bar's right end is in layout units and
  // has to be scaled before it is compared with screen rectangles.
  const float unit = bar->Object().Get<engine::UiRect>()->ToScreen().scale.x;
  const engine::Rect a = rect(*miniGame), b = rect(second.Object()), c = rect(third.Object());
  EXPECT_LT(a.x + a.width, b.x) << "left to right in the order added";
  EXPECT_LT(b.x + b.width, c.x);
  EXPECT_NEAR(c.x + c.width, barRect.x + barRect.width - 10 * unit, 0.5) << "the last ends at the right end";

  // A hidden icon leaves no gap: the others close up at the right end, and two icons stand clear
  // of the credits.
  third.Object().SetActive(false);
  f.host.RunFrames(1);
  EXPECT_NEAR(rect(second.Object()).x + rect(second.Object()).width, barRect.x + barRect.width - 10 * unit, 0.5);
  const auto& parts = bar->Object().Children();
  // Looks only at the bar's direct children and needs one named "Credits", as the result is
  // dereferenced at once.
  const auto credits = rect(**std::find_if(parts.begin(), parts.end(), [](auto* o) { return o->Name() == "Credits"; }));
  EXPECT_GE(rect(*miniGame).x, credits.x + credits.width);
}

TEST(TowerViews, ADeliveryShowsItsCreditsRisingFromTheDockAboveEveryFloor) {
  ViewFixture f;
  ASSERT_TRUE(f.BootToTower());
  f.host.RunFrames(2);
  auto& view = f.View();
  auto* layer = ui::HudFxLayer::Instance();
  ASSERT_NE(layer, nullptr);
  // The last child is drawn over its siblings, so the layer has to stay last in the floor layer
  // whenever a floor is added.
  const auto onTop = [&] { return view.floorLayer->Children().back() == &layer->Object(); };
  EXPECT_TRUE(onTop()) << "the credits layer closes the stack";
  // Pooled texts remain children of the layer after use, so only those still playing count.
  const auto playing = [layer] {
    std::vector<ui::FlyingTextUI*> texts;
    for (auto* child : layer->Object().Children())
      if (auto* text = child->Get<ui::FlyingTextUI>(); text != nullptr && text->IsPlaying()) texts.push_back(text);
    return texts;
  };

  auto* ship = f.ui.FindWidget("ship_1_0");
  ASSERT_NE(ship, nullptr);
  const double before = f.services.currency.Credits();
  f.Tap("ship_1_0");
  ASSERT_TRUE(f.host.RunUntil([&] { return !playing().empty(); }, 10)) << "a round of 1 + 1 + 4 s";
  // Measured from the balance, so the label is checked against what was really paid, whatever the
  // floor produces.
  const double delivered = f.services.currency.Credits() - before;
  ASSERT_GT(delivered, 0);
  const auto texts = playing();
  ASSERT_EQ(texts.size(), 1u);
  const auto& labels = texts[0]->labels;
  // Without this an empty list would let the loop over the labels pass unchecked.
  ASSERT_FALSE(labels.empty());
  for (const auto& label : labels) EXPECT_EQ(label->text, "+" + NumberFormatUtil::DoubleToFormatedString(delivered));
  const auto centre = [](engine::GameObject& o) { return o.Get<engine::UiRect>()->ScreenRect().Center(); };
  const engine::Vec2 dock = centre(*ship);
  const engine::Vec2 first = centre(texts[0]->Object());
  const float unit = layer->Object().Get<engine::UiRect>()->ToScreen().scale.x;
  EXPECT_NEAR(first.x, dock.x + ui::HudFxLayer::CreditsOffset.x * unit, 2) << "it starts beside the unloading ship";
  // More room than for x: the text may already have risen a little by the time RunUntil sees it.
  EXPECT_NEAR(first.y, dock.y + ui::HudFxLayer::CreditsOffset.y * unit, 12);
  f.host.RunFrames(5);
  const engine::Vec2 later = centre(texts[0]->Object());
  EXPECT_FLOAT_EQ(later.x, first.x);
  EXPECT_LT(later.y, first.y - 20) << "it rises";
  // Five frames of the flight are already over, so a full duration surely reaches its end. The
  // text is switched off rather than destroyed, which keeps the pointer in texts usable.
  f.host.RunFor(ui::FlyingTextUI::Duration);
  EXPECT_TRUE(playing().empty());
  EXPECT_FALSE(texts[0]->Object().ActiveSelf()) << "back in its pool";

  // A floor built later still lies beneath the credits.
  f.services.currency.SetCredits(10);
  f.host.RunFrames(1);
  f.Tap(ui::TowerUI::ClaimButtonId(2));
  ASSERT_EQ(view.Floors().size(), 2u);
  EXPECT_TRUE(onTop());
}

}  // namespace
}  // namespace varnok::game::testing
