// The shop from the inventory: a purchase the balance does not reach names what is missing and
// books nothing; one that it reaches exactly books the item, leaves 0 and offers to use it at once;
// instant credits pay the income of all towers over their duration; an entry whose condition
// fails is not offered; and lacking microchips leads to the energy shop without energy, else to
// the mini-game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/tower_context.h"
#include "game/boosts/boost_transactions.h"
#include "game/items/item_transactions.h"
#include "savegame/inventory.h"
#include "savegame/towers.h"
#include "statemachine/script_text.h"
#include "tower_screen_fixture.h"
#include "ui/inventory/inventory_screen.h"
#include "ui/minigame/mini_game_screens.h"
#include "ui/shop/item_shop_screen.h"
#include "ui/shop/shop_dialog_screen.h"
#include "ui/tower/hud_bars.h"

namespace varnok::game::testing {
namespace {

using balancing::ItemTypes;
using boosts::GlobalBoostTypes;
using Tamsel::SaveGame::DB::Inventory;
using Tamsel::SaveGame::DB::Towers;
using ui::ItemShopScreen;
using ui::ShopDialogScreen;
namespace tx = Tamsel::SaveGame::Transactions;

struct ShopFixture : TowerScreenFixture {
  // The offers are in place before OpenShop boots the game. Each has its own price, and the tests
  // show the currency: ZuvizUvov for the boost item and the credits by duration, microchips for
  // Honey_3h.
  ShopFixture() {
    auto& shop = services.balancing.itemShop;
    shop.boosts = {{.item = ItemTypes::Boost_x10_2h, .itemAmount = 2, .cost = 30}};
    shop.instantCreditsItems = {{.item = ItemTypes::Honey_3h, .cost = 8}};
    shop.instantCredits = {{.duration = {.hours = 2}, .cost = 12}};
    // Offered never: the condition fails on this platform.
    shop.instantCredits.push_back({.duration = {.hours = 5}, .cost = 1});
    // isFalse turns the platform check round, so the condition fails on Linux. The entry stands
    // second in the list, and index 1 must therefore have no buy button.
    shop.instantCredits.back().activationCondition = com::varnokgames::statemachine::CompileScript(
        "conditions never { PlatformCondition comp=isFalse platform=linux\n}\n").at(0).conditions;
  }
  bool OpenShop() {
    // Each step runs only if the one before it worked, so a failed boot or tap ends in false
    // without further taps on the wrong screen.
    return BootToTower() && Tap(ui::BottomHudUI::InventoryButtonId) && Tap(ui::InventoryScreen::ShopButtonId) &&
           TopScreen() == ItemShopScreen::Id;
  }
  Tamsel::SaveGame::DB::InventoryCurrencies& Wallet() { return saveGame->state.Edit<Inventory>().currencies; }
  // Empty when no dialog is open or its body is not set.
  std::string Body() {
    auto* dialog = Find<ShopDialogScreen>();
    return dialog != nullptr && dialog->body ? dialog->body->text : "";
  }
  const std::vector<RecordingTelemetry::Currency>& Currencies() {
    // The cast to a reference throws if the fixture's telemetry is of another type, so a wrong
    // setup cannot pass for an empty list.
    return dynamic_cast<RecordingTelemetry&>(*services.telemetry).currencies;
  }
};

TEST(ItemShop, ABoostItemNeedsTheWholePriceAndIsOfferedForUseOnceBought) {
  ShopFixture f;
  ASSERT_TRUE(f.OpenShop());
  f.Wallet().AddZuvizUvov(29);
  ASSERT_TRUE(f.Tap(ItemShopScreen::BuyItemButtonId(ItemTypes::Boost_x10_2h)));
  ASSERT_EQ(f.TopScreen(), ShopDialogScreen::Id);
  // 30 asked less 29 held. This dialog has no confirm button, unlike the one for lacking
  // microchips, which leads on to another screen.
  EXPECT_EQ(f.Body(), "You need 1 more ZuvizUvov.");
  EXPECT_FALSE(f.ui.QueueTap(ShopDialogScreen::ConfirmButtonId)) << "it only tells";
  f.Back();
  EXPECT_EQ(f.TopScreen(), ItemShopScreen::Id);
  EXPECT_EQ(f.Applied<tx::PurchaseItemTransaction>(), 0);

  f.Wallet().AddZuvizUvov(1);
  ASSERT_TRUE(f.Tap(ItemShopScreen::BuyItemButtonId(ItemTypes::Boost_x10_2h)));
  EXPECT_NE(f.Body().find("30 ZuvizUvov"), std::string::npos) << f.Body();
  ASSERT_TRUE(f.Tap(ShopDialogScreen::ConfirmButtonId));
  ASSERT_EQ(f.Applied<tx::PurchaseItemTransaction>(), 1);
  const auto& inventory = f.saveGame->state.Get<Inventory>();
  EXPECT_EQ(inventory.currencies.ZuvizUvov(), 0) << "exactly the price leaves 0";
  EXPECT_EQ(inventory.items.GetItemCount(ItemTypes::Boost_x10_2h), 2);
  // The last two records belong to the purchase: first the item received, then the price spent.
  // The item's record carries 1 although itemAmount adds two pieces.
  const std::vector<RecordingTelemetry::Currency> booked(f.Currencies().end() - 2, f.Currencies().end());
  EXPECT_EQ(booked, (std::vector<RecordingTelemetry::Currency>{{"Boost_x10_2h", 1, "Shop", false},
                                                               {"Cash", 30, "Shop", true}}));

  // Use it now: the boost starts with one of the two.
  ASSERT_EQ(f.TopScreen(), ShopDialogScreen::Id);
  ASSERT_TRUE(f.Tap(ShopDialogScreen::ConfirmButtonId));
  EXPECT_NE(f.saveGame->state.Get<Towers>().GlobalBoosts().GetBoost(GlobalBoostTypes::Boost_x10_Item), nullptr);
  // The reference taken before the use shows the new count, 2 less 1, because it refers to the
  // live save game.
  EXPECT_EQ(inventory.items.GetItemCount(ItemTypes::Boost_x10_2h), 1);
  EXPECT_EQ(f.TopScreen(), ItemShopScreen::Id);

  // Closing the shop shows the inventory again, with what is left.
  ASSERT_TRUE(f.Tap(ItemShopScreen::CloseButtonId));
  ASSERT_EQ(f.TopScreen(), ui::InventoryScreen::Id);
  ASSERT_EQ(f.Find<ui::InventoryScreen>()->Entries().size(), 1u);
  EXPECT_EQ(f.Find<ui::InventoryScreen>()->Entries()[0].count, 1);
}

TEST(ItemShop, InstantCreditsPayTheIncomeOfAllTowersOverTheirDuration) {
  ShopFixture f;
  ASSERT_TRUE(f.OpenShop());
  // The index is the position in instantCredits. The balance is still too low here, so the tap
  // opens the dialog that names all 12 as missing.
  EXPECT_TRUE(f.ui.QueueTap(ItemShopScreen::BuyCreditsButtonId(0)));
  EXPECT_FALSE(f.ui.QueueTap(ItemShopScreen::BuyCreditsButtonId(1))) << "its condition fails";
  f.host.RunFor(0.6);
  EXPECT_EQ(f.Body(), "You need 12 more ZuvizUvov.");
  f.Back();

  f.Wallet().AddZuvizUvov(20);
  f.services.currency.SetCredits(40);
  const double perSecond = TowerContext::Instance()->GetGlobalIncomePerSecond();
  ASSERT_GT(perSecond, 0);
  ASSERT_TRUE(f.Tap(ItemShopScreen::BuyCreditsButtonId(0)));
  ASSERT_TRUE(f.Tap(ShopDialogScreen::ConfirmButtonId));
  ASSERT_EQ(f.Applied<tx::PurchaseInstantCreditsTransaction>(), 1);
  const auto& currencies = f.saveGame->state.Get<Inventory>().currencies;
  // Two hours are 7200 seconds: at 5 credits a second, 36000 are added to the 40 set above. The
  // price comes out of another currency, 20 less 12 leaving 8.
  EXPECT_NEAR(f.services.currency.Credits() - 40, perSecond * 7200, 1e-9 * perSecond * 7200);
  EXPECT_EQ(currencies.Credits(), f.services.currency.Credits()) << "the snapshot holds the new balance";
  EXPECT_EQ(currencies.ZuvizUvov(), 8);
  EXPECT_EQ(f.Currencies().back(), (RecordingTelemetry::Currency{"Cash", 12, "Shop", true}));
  EXPECT_EQ(f.TopScreen(), ItemShopScreen::Id);
}

TEST(ItemShop, LackingMicrochipsWithoutEnergyLeadsToTheEnergyShop) {
  ShopFixture f;
  ASSERT_TRUE(f.OpenShop());
  // With 3 of the 8 microchips, 5 are missing. Energy of 0 is what makes the dialog's confirm
  // button open the energy shop; the next test has 3 and ends up in the mini-game instead.
  f.Wallet().AddMicroChips(3);
  f.Wallet().SetEnergy(0, TimeManager::UtcNow());
  ASSERT_TRUE(f.Tap(ItemShopScreen::BuyItemButtonId(ItemTypes::Honey_3h)));
  EXPECT_EQ(f.Body(), "You need 5 more microchips. Play Symbol Match to earn them.");
  ASSERT_TRUE(f.Tap(ShopDialogScreen::ConfirmButtonId));
  EXPECT_TRUE(f.ui.QueueTap(ui::minigame_screens::ShopClose)) << "the energy shop is open";
  EXPECT_EQ(f.Applied<tx::PurchaseItemTransaction>(), 0);
}

TEST(ItemShop, LackingMicrochipsWithEnergyClosesTheScreensForTheMiniGame) {
  ShopFixture f;
  ASSERT_TRUE(f.OpenShop());
  f.Wallet().SetEnergy(3, TimeManager::UtcNow());
  ASSERT_TRUE(f.Tap(ItemShopScreen::BuyItemButtonId(ItemTypes::Honey_3h)));
  ASSERT_TRUE(f.Tap(ShopDialogScreen::ConfirmButtonId));
  // Both the shop and the inventory beneath it close. The change of state can come later, so
  // RunUntil waits for it, up to a limit of 10.
  EXPECT_FALSE(f.Shows(ItemShopScreen::Id));
  EXPECT_FALSE(f.Shows(ui::InventoryScreen::Id));
  ASSERT_TRUE(f.host.RunUntil([] { return Lifecycle::Instance()->State() == LifecycleState::SymbolMatch; }, 10));
  EXPECT_EQ(f.Applied<tx::PurchaseItemTransaction>(), 0);
}

}  // namespace
}  // namespace varnok::game::testing
