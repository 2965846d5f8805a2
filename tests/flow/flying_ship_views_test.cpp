// The ships of the running tower as the tutorial and the scene's pool meet them: the tutorial
// lets a ship fly only when its interface id is allowed and hears the accepted tap, and a ship
// returned to the pool comes back as a fresh placeholder that answers taps again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/context_config_store.h"
#include "engine/ui/ui_system.h"
#include "flow/scene_contexts.h"
#include "flow_fixture.h"
#include "savegame/towers.h"
#include "tutorial/tutorial_ui_manager.h"
#include "ui/pooled_object_manager.h"
#include "ui/tower/tower_ui.h"
#include "ui/ui_manager.h"

namespace varnok::game::testing {
namespace {

using State = FlyingShip::State;
using Tamsel::SaveGame::DB::Towers;

struct ShipFixture : FlowFixture {
  ShipFixture() {
    host.GetEngine().SetSurfaceSize(540, 960);
    tutorial::TutorialUIManager::Instance().Reset();
    clickConnection = ui::UIManager::Instance().ButtonClicked.Connect(
        [this](const std::string& id) { clicked.push_back(id); });
  }
  ~ShipFixture() {
    ui::UIManager::Instance().ButtonClicked.Disconnect(clickConnection);
    tutorial::TutorialUIManager::Instance().Reset();
  }

  ui::FloorDockUI& Dock(int32_t floor, int32_t ship) {
    auto* tower = host.GetWorld().FindComponents<ui::TowerUI>().front();
    return *tower->Floors().at(floor)->Docks().at(static_cast<size_t>(ship));
  }
  void Tap(const std::string& id) {
    ASSERT_TRUE(ui.QueueTap(id)) << id;
    host.RunFrames(1);
  }

  engine::UiSystem ui{host.GetEngine()};
  std::vector<std::string> clicked;
  int clickConnection = 0;
};

TEST(FlyingShipViews, TheTutorialLetsAShipFlyOnlyWhenItsIdIsAllowed) {
  ShipFixture f;
  ASSERT_TRUE(f.BootToTower());
  f.host.RunFrames(2);
  ui::FlyingShipUI& ship = *f.Dock(1, 0).ship;
  ASSERT_EQ(ship.ShipState(), State::Hover) << "no crew: it waits at its dock";
  auto& gating = tutorial::TutorialUIManager::Instance();

  gating.BlockButtons();
  f.Tap("ship_1_0");
  EXPECT_EQ(ship.ShipState(), State::Hover) << "blocked";
  EXPECT_TRUE(f.clicked.empty());

  gating.AllowButton("ship_1_0");
  f.Tap("ship_1_0");
  EXPECT_EQ(ship.ShipState(), State::FlyOut);
  EXPECT_EQ(f.clicked, std::vector<std::string>{"ship_1_0"}) << "the tutorial hears the tap";
}

TEST(FlyingShipViews, AShipReturnedToThePoolComesBackFreshAndAnswersTapsAgain) {
  ShipFixture f;
  f.saveGame->state.Edit<Towers>().GetTower("Tower_01").GetFloor(1).AssignCrewMember(0, 0, "pilot");
  ASSERT_TRUE(f.BootToTower());
  ui::FloorDockUI& dock = f.Dock(1, 0);
  ui::FlyingShipUI* ship = dock.ship;
  ASSERT_TRUE(f.host.RunUntil([&] { return ship->ShipState() == State::Unload; }, 10));
  ASSERT_TRUE(ship->progressBar->Object().ActiveInHierarchy());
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
  EXPECT_FALSE(ship->progressBar->Object().ActiveInHierarchy()) << "its progress bar is let go";
  ship->button->InjectClick();
  EXPECT_EQ(ship->ShipState(), State::Disabled) << "a released ship ignores taps";
  EXPECT_EQ(placeholderTaps, 0);
  EXPECT_EQ(std::count(f.clicked.begin(), f.clicked.end(), "ship_1_0"), 0);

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
  again.SetBalancing(f.services.balancing.towers.GetById("Tower_01"), 1, 0);
  again.SetHoloMode(false);
  again.StartAnim();
  f.host.RunFrames(2);
  ASSERT_EQ(again.ShipState(), State::Hover);
  EXPECT_EQ(ui::UIManager::Instance().GetUIObjects("ship_1_0").size(), 1u) << "registered once";
  f.Tap("ship_1_0");
  EXPECT_EQ(again.ShipState(), State::FlyOut) << "it answers its taps again";
  EXPECT_EQ(placeholderTaps, 0);
  EXPECT_FALSE(f.log.Contains("Not allowed state transition"));
  EXPECT_FALSE(f.log.Contains("Trying to add UI Object twice"));
}

TEST(FlyingShipViews, AFloorReachingTheUnlockLevelGainsAPlaceholderShipAtRest) {
  ShipFixture f;
  auto& floorRecord = *f.services.balancing.floorRecords.front();
  floorRecord.shipUnlocks.push_back({2, 50});
  floorRecord.balancing.back().shipCount = 2;
  ASSERT_TRUE(f.BootToTower());
  auto* tower = f.host.GetWorld().FindComponents<ui::TowerUI>().front();
  ui::FloorUI& floor = *tower->Floors().at(1);
  ASSERT_EQ(floor.DockCount(), 1);
  EXPECT_FALSE(ui::UIManager::Instance().IsRegistered("ship_1_1"));

  f.services.currency.SetCredits(20);
  f.host.RunFrames(1);
  f.Tap(ui::FloorUI::UpgradeButtonId(1));
  ASSERT_EQ(floor.DockCount(), 2) << "level 2 offers ship 1";
  ui::FlyingShipUI& added = *f.Dock(1, 1).ship;
  f.host.RunFrames(2);
  EXPECT_EQ(added.InterfaceId(), "ship_1_1");
  EXPECT_TRUE(added.HoloMode()) << "not bought yet";
  EXPECT_EQ(added.ShipState(), State::Hover);
  EXPECT_NE(&added, f.Dock(1, 0).ship);
  for (const char* id : {"ship_1_0", "ship_1_1"}) {
    EXPECT_EQ(ui::UIManager::Instance().GetUIObjects(id).size(), 1u) << id;
  }
  int placeholderTaps = 0;
  added.Clicked.Connect([&](ui::FlyingShipUI&) { ++placeholderTaps; });
  f.Tap("ship_1_1");
  EXPECT_EQ(placeholderTaps, 1) << "a placeholder asks for the floor screen";
  EXPECT_EQ(added.ShipState(), State::Hover);
}

TEST(FlyingShipViews, ATowerLeftAndEnteredAgainHasEachShipOnceAndAnswering) {
  ShipFixture f;
  ASSERT_TRUE(f.BootToTower());
  f.host.RunFrames(2);
  std::vector<std::string> loaded;
  f.host.GetWorld().Scenes().loaded.Connect(
      [&](const engine::SceneInfo& scene) { loaded.push_back(scene.name); });
  ContextConfigStore::Instance().StoreConfig(ClearSceneContext::SwitchTower("Tower_01"));
  Lifecycle::Instance()->SwitchToClearScene();
  ASSERT_TRUE(f.host.RunUntil([&] { return loaded.size() >= 2; }, 10));
  EXPECT_EQ(loaded, (std::vector<std::string>{"clearScene", "tower"}));
  f.host.RunFrames(2);

  EXPECT_EQ(ui::UIManager::Instance().GetUIObjects("ship_1_0").size(), 1u)
      << "the ship of the tower left is gone from the registry";
  ui::FlyingShipUI& ship = *f.Dock(1, 0).ship;
  ASSERT_EQ(ship.ShipState(), State::Hover);
  f.Tap("ship_1_0");
  EXPECT_EQ(ship.ShipState(), State::FlyOut);
  EXPECT_EQ(f.clicked, std::vector<std::string>{"ship_1_0"});
  EXPECT_FALSE(f.log.Contains("Trying to add UI Object twice"));
}

}  // namespace
}  // namespace varnok::game::testing
