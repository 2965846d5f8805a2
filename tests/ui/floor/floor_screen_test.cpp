// The floor screen: what each ship card offers and refuses (a locked ship, one not affordable, one
// already bought), the income or its no-pilot warning, the crew in the seats, and the purchase
// through the screen with the new-ship screen on top; its texts follow the language.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/tower/transactions/tower_transactions.h"
#include "savegame/towers.h"
#include "tower_screen_fixture.h"
#include "ui/floor/floor_offer.h"
#include "ui/floor/floor_upgrade_screen.h"
#include "ui/floor/new_ship_screen.h"
#include "ui/tower/floor_ui.h"

namespace varnok::game::testing {
namespace {

using Tamsel::SaveGame::DB::Towers;
using Tamsel::SaveGame::Transactions::BuyShipTransaction;

// Twelve levels of 5-second rounds; ship 1 unlocks at level 3 for 50, ship 2 at level 5 for 400.
void threeShipFloor(balancing::FloorBalancing& floor) {
  // Each pair is an unlock level and a price, with ship 0 open from level 1 for nothing. The level
  // entries are replaced as a whole, so no row of the standard balancing survives.
  floor.shipUnlocks = {{1, 0}, {3, 50}, {5, 400}};
  floor.balancing.clear();
  for (int level = 1; level <= 12; ++level) {
    // Cost and rate grow in step with the level. Level 5 costs 50 and delivers 4 × 5 = 20 per
    // 5-second round, which is 4 per second for each crewed ship.
    floor.balancing.push_back({.cost = 10.0 * level, .productionRate = 4.0 * level, .productionTime = 5,
                               .shipCount = 3});
  }
}

// Replaces the balancing in the constructor, before a test boots the game. The highest floor level
// is set to 12 to match the twelve rows of threeShipFloor.
struct FloorFixture : TowerScreenFixture {
  FloorFixture() {
    for (auto& floor : services.balancing.floorRecords) threeShipFloor(*floor);
    for (auto& tower : services.balancing.towerRecords) tower->maxFloorLevel = 12;
  }
  const balancing::TowerBalancing& Tower() { return *services.balancing.towers.GetById("Tower_01"); }
  ui::FloorUpgradeScreen* Screen() { return Find<ui::FloorUpgradeScreen>(); }
  // Boots, then upgrades floor 1 from its first level to `level` through its button, leaving
  // `credits` to spend.
  void BootWithFloorAt(int32_t level, double credits) {
    ASSERT_TRUE(BootToTower());
    // Adds up the price of each level from 2 on. For level 3 that is 20 + 30 = 50, so with 49
    // credits to spare the balance starts at 99, and the two taps must bring it down to exactly
    // 49.
    double price = 0;
    for (int32_t l = 2; l <= level; ++l) price += 10.0 * l;
    services.currency.SetCredits(price + credits);
    for (int32_t l = 2; l <= level; ++l) ASSERT_TRUE(Tap(ui::FloorUI::UpgradeButtonId(1)));
    ASSERT_EQ(saveGame->Get<Towers>().FindTower("Tower_01")->FindFloor(1)->Level(), level);
    ASSERT_DOUBLE_EQ(services.currency.Credits(), credits);
  }
};

// Asks DescribeFloor directly, without booting or opening a screen, so level, credits and bought
// ships can be set freely. Ship 0 is bought in all cases. The pair at level 3 fixes the edge of
// the price: 49.99 is refused, 50 is enough.
TEST(FloorOffer, EachShipIsOfferedOnlyWhenUnlockedAffordableAndNotBought) {
  FloorFixture f;
  struct Case {
    const char* what;
    int32_t level;
    double credits;
    std::set<int32_t> bought;
    std::vector<bool> locked;
    std::vector<bool> canBuy;
  };
  const std::vector<Case> cases = {
      {"level 2: ships 1 and 2 still locked", 2, 1e6, {0}, {false, true, true}, {false, false, false}},
      {"level 3, one short of the price", 3, 49.99, {0}, {false, false, true}, {false, false, false}},
      {"level 3, exactly the price", 3, 50, {0}, {false, false, true}, {false, true, false}},
      {"level 5, rich: both on offer", 5, 1e6, {0}, {false, false, false}, {false, true, true}},
      {"a bought ship is never offered again", 5, 1e6, {0, 1}, {false, false, false}, {false, false, true}},
  };
  for (const auto& c : cases) {
    // A new save for each case, because levels and bought ships would otherwise carry over.
    Towers towers;
    auto& floor = towers.GetTower("Tower_01").GetFloor(1);
    floor.SetClaimed();
    floor.SetLevel(c.level);
    for (int32_t ship : c.bought) floor.MarkShipBought(ship);
    const ui::FloorOffer offer = ui::DescribeFloor(f.Tower(), towers, 1, c.credits, {});
    // The size is asserted first, as the checks below index three ships.
    ASSERT_EQ(offer.ships.size(), 3u) << c.what;
    EXPECT_EQ(offer.level, c.level) << c.what;
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(offer.ships[i].locked, c.locked[i]) << c.what << ", ship " << i;
      EXPECT_EQ(offer.ships[i].canBuy, c.canBuy[i]) << c.what << ", ship " << i;
      EXPECT_EQ(offer.ships[i].bought, c.bought.contains(static_cast<int32_t>(i))) << c.what << ", ship " << i;
    }
    // Price and unlock level are reported whether or not the ship is still locked or already
    // bought.
    EXPECT_EQ(offer.ships[1].price, 50) << c.what;
    EXPECT_EQ(offer.ships[2].unlockLevel, 5) << c.what;
  }
}

// Changes the crew step by step and describes the floor again after each change, since an offer is
// a snapshot and does not follow the save. With 20 per 5 seconds and ship, the income goes from 4
// to 8 as ship 1 gets its pilot, and back to 4 when ship 0 loses its own.
TEST(FloorOffer, IncomeCountsCrewedShipsAndAnUncrewedOneRaisesTheWarning) {
  FloorFixture f;
  Towers towers;
  auto& floor = towers.GetTower("Tower_01").GetFloor(1);
  floor.SetClaimed();
  floor.SetLevel(5);
  floor.MarkShipBought(0);
  floor.MarkShipBought(1);
  floor.AssignCrewMember(0, 1, "ann");  // the second seat alone makes a pilot

  ui::FloorOffer offer = ui::DescribeFloor(f.Tower(), towers, 1, 0, {});
  EXPECT_EQ(offer.ships[0].seats, (std::vector<std::optional<std::string>>{std::nullopt, "ann"}));
  EXPECT_FALSE(offer.ships[0].noPilot);
  EXPECT_TRUE(offer.ships[1].noPilot);
  EXPECT_TRUE(offer.noPilotWarning) << "ship 1 is bought and has nobody aboard";
  EXPECT_DOUBLE_EQ(offer.ships[0].delivery, 20) << "level 5 delivers 4 × 5";
  EXPECT_DOUBLE_EQ(offer.ships[0].duration, 5);
  EXPECT_DOUBLE_EQ(offer.incomePerSecond, 20.0 / 5) << "only the crewed ship counts";

  floor.AssignCrewMember(1, 0, "bob");
  offer = ui::DescribeFloor(f.Tower(), towers, 1, 0, {});
  EXPECT_FALSE(offer.noPilotWarning);
  EXPECT_DOUBLE_EQ(offer.incomePerSecond, 2 * 20.0 / 5);
  // The missing pilot of ship 2 does not raise the floor's warning, which looks at bought ships
  // only.
  EXPECT_TRUE(offer.ships[2].noPilot) << "a ship not bought has no crew either";

  floor.ResignCrewMember(0, 1);
  offer = ui::DescribeFloor(f.Tower(), towers, 1, 0, {});
  EXPECT_TRUE(offer.noPilotWarning) << "a resigned seat leaves ship 0 without a pilot";
  EXPECT_DOUBLE_EQ(offer.incomePerSecond, 20.0 / 5);
}

TEST(FloorOffer, AFloorOfMoreShipsThanThePanelHoldsGetsNoPanel) {
  FloorFixture f;
  for (auto& floor : f.services.balancing.floorRecords) {
    // The unlock list and the ship count of each level are raised together, so the floor is
    // consistent and only its size of five rules out the panel.
    floor->shipUnlocks = {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}};
    for (auto& entry : floor->balancing) entry.shipCount = 5;
  }
  Towers towers;
  EXPECT_TRUE(ui::DescribeFloor(f.Tower(), towers, 1, 0, {}).ships.empty());
  // A floor the tower does not have gives an empty offer as well.
  EXPECT_TRUE(ui::DescribeFloor(f.Tower(), towers, 2, 0, {}).ships.empty()) << "the tower has one floor";
}

// Tries the purchase three ways on one floor at level 3: a locked ship, a ship one credit too
// dear, and the same ship once the money is there.
TEST(FloorScreen, BuysAShipThroughTheTowerActionAndShowsTheNewShip) {
  FloorFixture f;
  f.BootWithFloorAt(3, 49);
  ASSERT_TRUE(f.Tap(ui::FloorUI::HangarButtonId(1)));
  ASSERT_EQ(f.TopScreen(), ui::FloorUpgradeScreen::Id);
  // QueueTap returns false when there is no such button to hit, which is how the test sees that it
  // is gone.
  EXPECT_FALSE(f.ui.QueueTap(ui::FloorUpgradeScreen::BuyButtonId(0))) << "ship 0 is bought: no buy button";

  // Both buttons can be tapped, unlike that of a bought ship, yet neither tap may lead to a
  // transaction or a charge.
  ASSERT_TRUE(f.Tap(ui::FloorUpgradeScreen::BuyButtonId(2)));
  ASSERT_TRUE(f.Tap(ui::FloorUpgradeScreen::BuyButtonId(1)));
  EXPECT_EQ(f.Applied<BuyShipTransaction>(), 0) << "ship 2 is locked, ship 1 costs 50";
  EXPECT_EQ(f.services.currency.Credits(), 49);
  EXPECT_EQ(f.TopScreen(), ui::FloorUpgradeScreen::Id);

  f.services.currency.SetCredits(60);
  // Gives the screen a frame to take in the new balance before the tap.
  f.host.RunFrames(1);
  ASSERT_TRUE(f.Tap(ui::FloorUpgradeScreen::BuyButtonId(1)));
  ASSERT_EQ(f.Applied<BuyShipTransaction>(), 1);
  EXPECT_TRUE(f.saveGame->Get<Towers>().FindTower("Tower_01")->FindFloor(1)->HasBoughtShip(1));
  EXPECT_EQ(f.services.currency.Credits(), 10);
  EXPECT_EQ(f.TopScreen(), ui::NewShipScreen::Id) << "the new ship is shown on top of the floor screen";
  EXPECT_TRUE(f.Shows(ui::FloorUpgradeScreen::Id));

  ASSERT_TRUE(f.Tap(ui::NewShipScreen::OkButtonId));
  EXPECT_EQ(f.TopScreen(), ui::FloorUpgradeScreen::Id);
  EXPECT_FALSE(f.ui.QueueTap(ui::FloorUpgradeScreen::BuyButtonId(1))) << "bought: the button goes";
  // Asked for again after the purchase, so it describes the floor with ship 1 already bought.
  const ui::FloorOffer offer = f.Screen()->Offer();
  EXPECT_TRUE(offer.ships[1].bought);
  EXPECT_TRUE(offer.noPilotWarning) << "the new ship has no pilot yet";

  ASSERT_TRUE(f.Tap(ui::FloorUpgradeScreen::CloseButtonId));
  EXPECT_FALSE(f.Shows(ui::FloorUpgradeScreen::Id));
}

// Covers both ways in, the dock and the hangar button, and two ways out. The transaction count at
// the end shows that a tap outside closes the screen without buying anything.
TEST(FloorScreen, OpensFromADockAndClosesByBackKeyAndByATapOutside) {
  FloorFixture f;
  f.BootWithFloorAt(3, 0);
  ASSERT_TRUE(f.Tap("ship_1_1")) << "the placeholder of ship 1 at its dock";
  ASSERT_EQ(f.TopScreen(), ui::FloorUpgradeScreen::Id);
  f.Back();
  EXPECT_FALSE(f.Shows(ui::FloorUpgradeScreen::Id));

  ASSERT_TRUE(f.Tap(ui::FloorUI::HangarButtonId(1)));
  ASSERT_TRUE(f.Shows(ui::FloorUpgradeScreen::Id));
  f.TapOutside();
  EXPECT_FALSE(f.Shows(ui::FloorUpgradeScreen::Id));
  EXPECT_EQ(f.Applied<BuyShipTransaction>(), 0);
}

TEST(FloorScreen, SeatsShowWhoSitsInThemOnBoughtShipsOnly) {
  FloorFixture f;
  f.BootWithFloorAt(3, 0);
  auto& stored = f.StoredTower();
  // Crew member and seat are written straight to the save before the screen opens, so the captions
  // come from stored data and no hiring is needed.
  stored.Crew().SetCrewMember("m1", "Ada K", "pilot_a", 1, 100, {});
  stored.GetFloor(1).AssignCrewMember(0, 1, "m1");
  ASSERT_TRUE(f.Tap(ui::FloorUI::HangarButtonId(1)));
  auto* screen = f.Screen();
  ASSERT_NE(screen, nullptr);
  // Looks the text up on each call, so it can be used again after the language changes.
  auto caption = [&](int ship, int seat) {
    return screen->entries[ship].seats[seat]->Object().GetInChildren<engine::Text>()->text;
  };
  EXPECT_EQ(caption(0, 0), "+ Crew");
  EXPECT_EQ(caption(0, 1), "Ada K");
  // Only the return value matters here: it tells whether the seat has a button that can be hit.
  EXPECT_TRUE(f.ui.QueueTap(ui::FloorUpgradeScreen::SeatButtonId(0, 0)));
  EXPECT_FALSE(f.ui.QueueTap(ui::FloorUpgradeScreen::SeatButtonId(1, 0))) << "ship 1 is not bought";
  EXPECT_NE(screen->incomeText->text.find("per second"), std::string::npos) << "ship 0 has a pilot";

  f.services.languages.SetLanguage(com::varnokgames::loca::SupportedLanguages::DE);
  f.host.RunFrames(1);
  // The screen is still the one opened before the switch, so its header must have been rewritten
  // in place. The member's name is data and stays as it is.
  EXPECT_EQ(screen->header->text, "Etage 1   Stufe 3") << "the texts follow the language";
  EXPECT_EQ(caption(0, 1), "Ada K");
  EXPECT_EQ(caption(0, 0), "+ Crew");
}

}  // namespace
}  // namespace varnok::game::testing
