// The bottom bar's screens in the booted tower: the inventory lists the items held in the item
// list's order and uses them after a confirmation (a boost item starts, then lengthens its boost
// and the inventory stays; a credit pack pays an hour of the income of all towers and closes
// it); the double-income screen shows its VIP variant only while VIP is on and grants nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/tower_context.h"
#include "game/boosts/boost_transactions.h"
#include "game/items/item_transactions.h"
#include "game/vip/context/vip_context.h"
#include "savegame/inventory.h"
#include "savegame/towers.h"
#include "tower_screen_fixture.h"
#include "ui/double_income/double_income_screen.h"
#include "ui/inventory/inventory_offer.h"
#include "ui/inventory/inventory_screen.h"
#include "ui/tower/hud_bars.h"
#include "ui/tower/tower_ui.h"

namespace varnok::game::testing {
namespace {

using balancing::ItemTypes;
using boosts::GlobalBoostTypes;
using Tamsel::SaveGame::DB::Inventory;
using Tamsel::SaveGame::DB::Towers;
using ui::InventoryScreen;
using ui::ItemUseConfirmScreen;
namespace tx = Tamsel::SaveGame::Transactions;

struct InventoryFixture : TowerScreenFixture {
  // Writes into the saved state directly, not through a transaction, so giving items does not add
  // to the transactions the tests count.
  void Give(ItemTypes item, int32_t count) { saveGame->state.Edit<Inventory>().items.AddItem(item, count); }
  int32_t Count(ItemTypes item) { return saveGame->state.Get<Inventory>().items.GetItemCount(item); }
  // The result is empty both when the screen is closed and when it lists nothing, so the tests
  // check TopScreen before relying on it.
  std::vector<ItemTypes> Rows() {
    std::vector<ItemTypes> rows;
    if (auto* screen = Find<InventoryScreen>()) {
      for (const auto& entry : screen->Entries()) rows.push_back(entry.config->type);
    }
    return rows;
  }
  // Gives null while no boost of the type is stored. The tests ask again after each step instead
  // of keeping the pointer, since a transaction may have changed the entry.
  const Tamsel::SaveGame::DB::TowersBoostsEntry* Boost(GlobalBoostTypes type) {
    return saveGame->state.Get<Towers>().GlobalBoosts().GetBoost(type);
  }
  // The shown text of the label `name` on the open screen of type `Screen`; empty when hidden.
  template <class Screen>
  std::string Text(const std::string& name) {
    // A closed screen, a hidden label and a name that does not occur all give the empty string, so
    // an expected "" means no more than that nothing is shown.
    auto* screen = Find<Screen>();
    return screen != nullptr ? textUnder(screen->Object(), name) : "";
  }

 private:
  static std::string textUnder(engine::GameObject& object, const std::string& name) {
    // An inactive object ends the search in its whole branch, which is how a label under a hidden
    // parent counts as not shown.
    if (!object.ActiveInHierarchy()) return "";
    if (object.Name() == name) {
      if (auto* text = object.Get<engine::Text>()) return text->text;
    }
    for (engine::GameObject* child : object.Children()) {
      // Depth first, and an empty result does not stop the search: a label with the name but no
      // text is passed over for a later one that has some.
      if (auto found = textUnder(*child, name); !found.empty()) return found;
    }
    return "";
  }
};

TEST(InventoryOffer, ListsHeldItemsInTheListsOrderNotByCount) {
  Tamsel::SaveGame::DB::InventoryItems items;
  items.AddItem(ItemTypes::Honey_3h, 5);
  items.AddItem(ItemTypes::Boost_x10_2h, 1);
  items.AddItem(ItemTypes::Boost_x2_1h, 2);
  items.UseItem(ItemTypes::Boost_x2_1h, 2);  // stored as 0
  // Neither the Unknown type nor the count of 0 above may appear in the list. Of the two left,
  // Boost_x10_2h comes first with 1 although Honey_3h has 5, because the item list's order
  // decides.
  items.AddItem(ItemTypes::Unknown, 4);
  std::vector<std::pair<ItemTypes, int32_t>> listed;
  for (const auto& entry : ui::ListInventory(ui::DefaultItemList(), items)) listed.emplace_back(entry.config->type, entry.count);
  EXPECT_EQ(listed, (std::vector<std::pair<ItemTypes, int32_t>>{{ItemTypes::Boost_x10_2h, 1}, {ItemTypes::Honey_3h, 5}}));
}

TEST(InventoryOffer, RunningBoostsAreTheActiveEntriesOfTheListedTypes) {
  constexpr DateTime now{638'000'000'000'000'000};
  const auto hours = [](double h) { return TimeSpan::FromSeconds(h * 3600); };
  const TimeSpan hour = hours(1);
  Tamsel::SaveGame::DB::TowersBoosts stored;
  // Started an hour ago for two hours, so it ends an hour from now, which is the remaining time
  // expected below. The other three each miss one requirement.
  stored.AddBoost(GlobalBoostTypes::Boost_x10_Item, now - hour, hours(2));
  stored.AddBoost(GlobalBoostTypes::Boost_x2_Item, now - hours(3), hour);   // ended
  stored.AddBoost(GlobalBoostTypes::Boost_x5_Item, now + hour, hour);       // not yet
  stored.AddBoost(GlobalBoostTypes::Boost_x2_Vip_Ad, now - hour, hours(9));  // not an item boost
  const auto running = ui::ListRunningBoosts(ui::DefaultTimedBoostList(), stored, now);
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0].config->type, GlobalBoostTypes::Boost_x10_Item);
  EXPECT_EQ(running[0].remaining, hour);
}

TEST(Inventory, TheBottomBarOpensItABoostItemStartsThenExtendsItsBoostUntilNoneIsLeft) {
  InventoryFixture f;
  ASSERT_TRUE(f.BootToTower());
  ASSERT_TRUE(f.Tap(ui::BottomHudUI::InventoryButtonId));
  ASSERT_EQ(f.TopScreen(), InventoryScreen::Id);
  EXPECT_TRUE(f.Rows().empty());
  EXPECT_EQ(f.Text<InventoryScreen>("Empty"), "No items yet. Level rewards bring boosts and credit packs.");
  EXPECT_EQ(f.Text<InventoryScreen>("NoBoost"), "No boost is running. Use a boost item to earn more.");
  f.Back();
  EXPECT_FALSE(f.Shows(InventoryScreen::Id));

  // Given in the reverse of the order expected on the screen, so the rows cannot pass by showing
  // the order in which the items came.
  f.Give(ItemTypes::Honey_1h, 1);
  f.Give(ItemTypes::Boost_x2_12h, 1);
  f.Give(ItemTypes::Boost_x2_1h, 1);
  ASSERT_TRUE(f.Tap(ui::BotFloorUI::ButtonId)) << "the boost floor opens it too";
  ASSERT_EQ(f.TopScreen(), InventoryScreen::Id);
  EXPECT_EQ(f.Rows(), (std::vector<ItemTypes>{ItemTypes::Boost_x2_1h, ItemTypes::Boost_x2_12h, ItemTypes::Honey_1h}));
  EXPECT_EQ(f.Text<InventoryScreen>("Empty"), "");

  // Closing the confirmation uses nothing.
  ASSERT_TRUE(f.Tap(InventoryScreen::UseButtonId(ItemTypes::Boost_x2_1h)));
  ASSERT_EQ(f.TopScreen(), ItemUseConfirmScreen::Id);
  EXPECT_EQ(f.Text<ItemUseConfirmScreen>("Count"), "You have 1");
  EXPECT_EQ(f.Text<ItemUseConfirmScreen>("Credits"), "") << "a boost item pays no credits";
  ASSERT_TRUE(f.Tap(ItemUseConfirmScreen::CloseButtonId));
  EXPECT_EQ(f.TopScreen(), InventoryScreen::Id);
  EXPECT_EQ(f.Count(ItemTypes::Boost_x2_1h), 1);
  EXPECT_EQ(f.Boost(GlobalBoostTypes::Boost_x2_Item), nullptr);

  // Read before the two taps, so the boost itself starts a little later. The checks on its end
  // therefore allow up to one second beyond the hour.
  const DateTime start = TimeManager::UtcNow();
  ASSERT_TRUE(f.Tap(InventoryScreen::UseButtonId(ItemTypes::Boost_x2_1h)));
  ASSERT_TRUE(f.Tap(ItemUseConfirmScreen::ConfirmButtonId));
  EXPECT_EQ(f.TopScreen(), InventoryScreen::Id) << "a boost item keeps the inventory open";
  EXPECT_EQ(f.Count(ItemTypes::Boost_x2_1h), 0);
  ASSERT_NE(f.Boost(GlobalBoostTypes::Boost_x2_Item), nullptr);
  const DateTime end = f.Boost(GlobalBoostTypes::Boost_x2_Item)->EndTime();
  EXPECT_GE(end - start, TimeSpan::FromSeconds(3600));
  EXPECT_LE(end - start, TimeSpan::FromSeconds(3601));
  EXPECT_EQ(f.Rows(), (std::vector<ItemTypes>{ItemTypes::Boost_x2_12h, ItemTypes::Honey_1h})) << "a used-up item leaves";
  // QueueTap returns false when there is no such button to tap, which shows that the row's button
  // went together with the row.
  EXPECT_FALSE(f.ui.QueueTap(InventoryScreen::UseButtonId(ItemTypes::Boost_x2_1h)));
  EXPECT_EQ(f.Text<InventoryScreen>("NoBoost"), "");
  EXPECT_EQ(f.Text<InventoryScreen>("Label"), "x2");
  // Time has gone by since the boost began, so less than the full hour is left; the seconds vary
  // and are left out.
  EXPECT_EQ(f.Text<InventoryScreen>("Timer").substr(0, 3), "59:") << f.Text<InventoryScreen>("Timer");

  ASSERT_TRUE(f.Tap(InventoryScreen::UseButtonId(ItemTypes::Boost_x2_12h)));
  ASSERT_TRUE(f.Tap(ItemUseConfirmScreen::ConfirmButtonId));
  EXPECT_EQ(f.Applied<tx::AddGlobalBoostTransaction>(), 1);
  EXPECT_EQ(f.Applied<tx::ExtendGlobalBoostTransaction>(), 1) << "the running boost is lengthened";
  // The 12 hours are added to the old end and not to the present time, which makes 13 hours from
  // the start. The equality can be exact because no clock reading enters into it.
  EXPECT_EQ(f.Boost(GlobalBoostTypes::Boost_x2_Item)->EndTime(), end + TimeSpan::FromSeconds(12 * 3600));
  EXPECT_EQ(f.Count(ItemTypes::Boost_x2_12h), 0);
  const auto& spent = dynamic_cast<RecordingTelemetry&>(*f.services.telemetry).currencies;
  // The flag at the end is true for something spent, and back() looks at the latest record alone.
  EXPECT_EQ(spent.back(), (RecordingTelemetry::Currency{"Boost_x2_12h", 1, "Inventory", true}));

  f.TapOutside();
  EXPECT_FALSE(f.Shows(InventoryScreen::Id));
}

TEST(Inventory, ACreditPackPaysAnHourOfTheIncomeOfAllTowersAndClosesTheInventory) {
  InventoryFixture f;
  ASSERT_TRUE(f.BootToTower());
  f.Give(ItemTypes::Honey_1h, 2);
  const double perSecond = TowerContext::Instance()->GetGlobalIncomePerSecond();
  ASSERT_GT(perSecond, 0);
  f.services.currency.SetCredits(100);
  ASSERT_TRUE(f.Tap(ui::BottomHudUI::InventoryButtonId));
  ASSERT_TRUE(f.Tap(InventoryScreen::UseButtonId(ItemTypes::Honey_1h)));
  EXPECT_EQ(f.Text<ItemUseConfirmScreen>("Count"), "You have 2");
  EXPECT_NE(f.Text<ItemUseConfirmScreen>("Credits"), "");
  f.Back();
  EXPECT_EQ(f.TopScreen(), InventoryScreen::Id) << "the back key only closes the confirmation";
  EXPECT_EQ(f.Applied<tx::UseInstantCreditsTransaction>(), 0);

  ASSERT_TRUE(f.Tap(InventoryScreen::UseButtonId(ItemTypes::Honey_1h)));
  // Taken as late as possible, with a single frame run after it. The tolerance is a billionth of
  // the payment, for example 0.000036 on 36000 credits at 10 a second, so other income in between
  // would break the comparison.
  const double credits = f.services.currency.Credits();
  f.ui.QueueTap(ItemUseConfirmScreen::ConfirmButtonId);
  f.host.RunFrames(1);
  const double paid = perSecond * 3600;
  EXPECT_NEAR(f.services.currency.Credits() - credits, paid, 1e-9 * paid);
  ASSERT_EQ(f.Applied<tx::UseInstantCreditsTransaction>(), 1);
  const auto& inventory = f.saveGame->state.Get<Inventory>();
  // Compared exactly: the saved balance has to be the live one after the payment, so a snapshot
  // taken before it would fail.
  EXPECT_EQ(inventory.currencies.Credits(), f.services.currency.Credits()) << "the snapshot holds the new balance";
  EXPECT_EQ(inventory.items.GetItemCount(ItemTypes::Honey_1h), 1);
  const auto& spent = dynamic_cast<RecordingTelemetry&>(*f.services.telemetry).currencies;
  EXPECT_EQ(spent.back(), (RecordingTelemetry::Currency{"Honey_1h", 1, "Inventory", true}));
  EXPECT_GT(ui::HudParticleManager::Instance()->ScheduledCount() + ui::HudParticleManager::Instance()->FlyingCount(), 0)
      << "credits fly to the top bar";
  f.host.RunFor(0.6);
  EXPECT_FALSE(f.Shows(InventoryScreen::Id));
  EXPECT_FALSE(f.Shows(ItemUseConfirmScreen::Id));
}

TEST(DoubleIncome, TheNoAdsVariantWithoutVipGrantsNothingOnEveryWayOut) {
  InventoryFixture f;
  ASSERT_TRUE(f.BootToTower());
  f.host.RunFrames(2);
  // The count covers transactions of every type, so a grant by any route would raise it. It is
  // taken after two frames in the tower, which keeps what those frames apply out of the
  // comparison.
  const size_t before = f.saveGame->state.applied.size();
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    ASSERT_TRUE(f.Tap(ui::BottomHudUI::DoubleIncomeButtonId));
    ASSERT_EQ(f.TopScreen(), ui::DoubleIncomeScreen::NoAdsId);
    EXPECT_EQ(f.Text<ui::DoubleIncomeScreen>("Factor"), "Your income now: x2") << "the permanent no-ads doubling";
    if (way == 0) ASSERT_TRUE(f.Tap(ui::DoubleIncomeScreen::CloseButtonId));
    if (way == 1) f.Back();
    if (way == 2) f.TapOutside();
    EXPECT_FALSE(f.Shows(ui::DoubleIncomeScreen::NoAdsId));
  }
  EXPECT_EQ(f.saveGame->state.applied.size(), before);
  EXPECT_EQ(f.Boost(GlobalBoostTypes::Boost_x2_Ad), nullptr);
}

TEST(DoubleIncome, TheVipVariantWhileVipIsOnNamesTheEndOfThePeriod) {
  InventoryFixture f;
  const DateTime end = DateTime::FromUnixSeconds(4'070'908'800);  // 2099-01-01
  // Set before the boot, with a start one day back so that the present falls inside the period;
  // the assertion on the member status confirms it.
  f.services.balancing.vip = VipRecord{"vip_pass", 10, {{TimeManager::UtcNow() - TimeSpan{TicksPerDay}, end}}};
  ASSERT_TRUE(f.BootToTower());
  f.host.RunFrames(2);
  ASSERT_TRUE(VipContext::Instance()->GetVipMemberStatus());
  const size_t before = f.saveGame->state.applied.size();
  ASSERT_TRUE(f.Tap(ui::BottomHudUI::DoubleIncomeButtonId));
  ASSERT_EQ(f.TopScreen(), ui::DoubleIncomeScreen::VipId);
  // 4,070,908,800 seconds are exactly 47117 days, so the period ends at midnight and the label
  // gives the day that begins then.
  EXPECT_EQ(f.Text<ui::DoubleIncomeScreen>("Until"), "Until 2099-01-01");
  EXPECT_EQ(f.Text<ui::DoubleIncomeScreen>("Factor"), "Your income now: x4") << "no-ads and VIP doubling add";
  f.Back();
  EXPECT_FALSE(f.Shows(ui::DoubleIncomeScreen::VipId));
  EXPECT_EQ(f.saveGame->state.applied.size(), before);
}

}  // namespace
}  // namespace varnok::game::testing
