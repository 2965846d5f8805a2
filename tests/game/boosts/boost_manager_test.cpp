// The effect managers' factors and remaining times, using boost items, tidying on tower entry,
// and the offline tables of boost factors over time.
#include <gtest/gtest.h>

#include <vector>

#include "game/boosts/boost_transactions.h"
#include "game/boosts/global_boost_manager.h"
#include "memory_game_state.h"
#include "savegame/inventory.h"
#include "savegame/towers.h"

namespace varnok::boosts {
namespace {

using balancing::ItemTypes;
using game::testing::MemoryGameState;
using Tamsel::SaveGame::DB::Inventory;
using Tamsel::SaveGame::DB::Towers;
using T = GlobalBoostTypes;

constexpr DateTime at{638'000'000'000'000'000};
TimeSpan Hours(double h) { return TimeSpan::FromSeconds(h * 3600); }
constexpr TimeSpan year{365 * TicksPerDay};

struct Boosts : ::testing::Test {
  MemoryGameState state;
  PremiumBoostManager premium;
  DateTime now = at;
  GlobalBoostManager manager{state, premium, [this] { return now; }};

  void Store(T type, DateTime start, TimeSpan span) {
    state.Edit<Towers>().GlobalBoosts().AddBoost(type, start, span);
    manager.SetDirty();
  }
  const Tamsel::SaveGame::DB::TowersBoostsEntry* Entry(T type) {
    return state.Get<Towers>().GlobalBoosts().GetBoost(type);
  }
  std::vector<TimeListEntry> Entries(const TimeList& list) {
    return {list.Entries().begin(), list.Entries().end()};
  }
};

TEST_F(Boosts, TheNoAdsBoostIsPermanent) {
  EXPECT_EQ(manager.CreditsBoost.BoostFactor(), 2);
  EXPECT_EQ(manager.CreditsBoost.ItemBoostFactor(), 0);
  EXPECT_EQ(manager.CreditsBoost.AdBoostDuration(), year);
  EXPECT_TRUE(manager.CreditsBoost.OnlyAdBoostActive());
  EXPECT_TRUE(manager.CreditsBoost.IsAdBoostActive(at + year + year));
  EXPECT_FALSE(manager.CreditsBoost.IsItemBoostActive(at));
  EXPECT_EQ(manager.ShipSpeedBoost.BoostFactor(), 0);
  EXPECT_EQ(manager.VipShipBoost.BoostFactor(), 0);
  // Permanent boosts are not part of the offline tables.
  EXPECT_TRUE(manager.GetCreditsBoostTables(at).Entries().empty());
}

TEST_F(Boosts, FactorsOfSeveralBoostsAdd) {
  struct Case {
    const char* name;
    std::vector<std::pair<T, std::pair<double, double>>> stored;  // start, end in hours from now
    float credits, item, speed, vipShip;
    double itemHours, adHours, bonusHours, durationHours;
  };
  const double yearHours = 365 * 24;
  const Case cases[] = {
      {"x5 and x10 items with the permanent x2", {{T::Boost_x5_Item, {-1, 3}}, {T::Boost_x10_Item, {0, 2}}},
       17, 15, 0, 0, 2, yearHours, 0, 2},
      {"an item boost not yet started and one ended count nothing",
       {{T::Boost_x5_Item, {1, 3}}, {T::Boost_x10_Item, {-3, -1}}}, 2, 0, 0, 0, 0, yearHours, 0,
       yearHours},
      {"both ends are included", {{T::Boost_x5_Item, {0, 0}}}, 7, 5, 0, 0, 0, yearHours, 0, yearHours},
      {"the speed bonus", {{T::Boost_20_Speed_BonusAd, {-1, 0.5}}}, 2, 0, -0.2F, 0, 0, yearHours,
       0, yearHours},
      {"the bonus class keeps its smallest time",
       {{T::Boost_x5_Credits_BonusAd, {-1, 4}}, {T::Boost_VipShip_BonusAd, {-1, 1}}}, 7, 0, 0, 2, 0,
       yearHours, 4, 4},
      {"ad boosts beside the permanent one", {{T::Boost_x2_Ad, {-1, 5}}, {T::Boost_x2_Vip_Ad, {0, 6}}},
       6, 0, 0, 0, 0, 5, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state.Edit<Towers>() = Towers{};
    for (const auto& [type, span] : c.stored)
      Store(type, at + Hours(span.first), Hours(span.second - span.first));
    EXPECT_FLOAT_EQ(manager.CreditsBoost.BoostFactor(), c.credits);
    EXPECT_FLOAT_EQ(manager.CreditsBoost.ItemBoostFactor(), c.item);
    EXPECT_FLOAT_EQ(manager.ShipSpeedBoost.BoostFactor(), c.speed);
    EXPECT_FLOAT_EQ(manager.VipShipBoost.BoostFactor(), c.vipShip);
    EXPECT_EQ(manager.CreditsBoost.ItemBoostDuration(), Hours(c.itemHours));
    EXPECT_EQ(manager.CreditsBoost.AdBoostDuration(), Hours(c.adHours));
    EXPECT_EQ(manager.CreditsBoost.BonusDuration(), Hours(c.bonusHours));
    EXPECT_EQ(manager.CreditsBoost.BoostDuration(), Hours(c.durationHours));
  }
}

TEST_F(Boosts, ManagersRecomputeOnlyWhenMarkedDirtyAndReportRealChanges) {
  int updates = 0;
  manager.BoostsUpdated.Connect([&] { ++updates; });
  EXPECT_EQ(manager.CreditsBoost.BoostFactor(), 2);
  EXPECT_EQ(updates, 1);  // 0 to 2

  // A change of the stored boosts is seen only after the next frame's dirty mark.
  state.Edit<Towers>().GlobalBoosts().AddBoost(T::Boost_x5_Item, at, Hours(1));
  EXPECT_EQ(manager.CreditsBoost.BoostFactor(), 2);
  manager.SetDirty();
  EXPECT_EQ(manager.CreditsBoost.BoostFactor(), 7);
  EXPECT_EQ(manager.CreditsBoost.ItemBoostFactor(), 7 - 2);
  EXPECT_EQ(updates, 2);

  // Recomputing without a change raises nothing.
  manager.SetDirty();
  EXPECT_EQ(manager.CreditsBoost.BoostFactor(), 7);
  EXPECT_EQ(updates, 2);

  // Time passing ends the boost.
  now = at + Hours(2);
  manager.SetDirty();
  EXPECT_EQ(manager.CreditsBoost.BoostFactor(), 2);
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(manager.BoostDuration(), year - Hours(0));
}

TEST_F(Boosts, UsingBoostItems) {
  state.Edit<Inventory>().items.AddItem(ItemTypes::Boost_x2_1h, 1);
  state.Edit<Inventory>().items.AddItem(ItemTypes::Boost_x2_12h, 1);
  int used = 0;
  manager.BoostItemUsed.Connect([&](ItemTypes) { ++used; });

  // A second item of the same boost type lengthens the running boost: 13 hours, factor 2 not 4.
  manager.ActivateBoostItem(ItemTypes::Boost_x2_1h, at);
  manager.ActivateBoostItem(ItemTypes::Boost_x2_12h, at + Hours(0.5));
  ASSERT_NE(Entry(T::Boost_x2_Item), nullptr);
  EXPECT_EQ(Entry(T::Boost_x2_Item)->StartTime(), at);
  EXPECT_EQ(Entry(T::Boost_x2_Item)->EndTime(), at + Hours(13));
  EXPECT_EQ(manager.CreditsBoost.ItemBoostFactor(), 2);
  EXPECT_EQ(state.Get<Inventory>().items.GetItemCount(ItemTypes::Boost_x2_1h), 0);
  EXPECT_EQ(state.Get<Inventory>().items.GetItemCount(ItemTypes::Boost_x2_12h), 0);

  // An item of a type whose entry has expired replaces it with a new one from now.
  const DateTime later = at + Hours(20);
  manager.ActivateBoostItem(ItemTypes::Boost_x2_1h, later);
  EXPECT_EQ(Entry(T::Boost_x2_Item)->StartTime(), later);
  EXPECT_EQ(Entry(T::Boost_x2_Item)->EndTime(), later + Hours(1));

  // An item that is no boost does nothing.
  const size_t applied = state.applied.size();
  manager.ActivateBoostItem(ItemTypes::Honey_1h, later);
  EXPECT_EQ(state.applied.size(), applied);
  EXPECT_EQ(used, 3);
}

TEST_F(Boosts, CleanupOnTowerEntry) {
  Store(T::Boost_x5_Item, at - Hours(3), Hours(4));    // started 3 h ago, ends in 1 h
  Store(T::Boost_x10_Item, at - Hours(3), Hours(2));   // ended an hour ago
  Store(T::Boost_x2_Ad, at + Hours(1), Hours(1));      // not started yet
  Store(T::Boost_x100_Item, at, Hours(1));             // started right now
  manager.CleanupBoosts(at);
  ASSERT_NE(Entry(T::Boost_x5_Item), nullptr);
  EXPECT_EQ(Entry(T::Boost_x5_Item)->StartTime(), at);
  EXPECT_EQ(Entry(T::Boost_x5_Item)->EndTime(), at + Hours(1));
  EXPECT_EQ(Entry(T::Boost_x10_Item), nullptr);
  EXPECT_EQ(Entry(T::Boost_x2_Ad)->StartTime(), at + Hours(1));
  EXPECT_EQ(Entry(T::Boost_x100_Item)->StartTime(), at);
  EXPECT_EQ(state.applied.size(), 2U);  // one reduce, one remove
}

TEST_F(Boosts, OfflineTablesCountOnlyWhatLiesAfterTheReference) {
  // Boost_x2_Item (a lower number) ended before the reference; Boost_x5_Item is running. The
  // running one must cover the time after the reference moment with its factor.
  Store(T::Boost_x2_Item, at - Hours(5), Hours(2));
  Store(T::Boost_x5_Item, at - Hours(1), Hours(4));
  Store(T::Boost_20_Speed_BonusAd, at - Hours(1), Hours(4));  // another effect
  Store(T::Boost_VipShip_BonusAd, at + Hours(1), Hours(1));
  const TimeList credits = manager.GetCreditsBoostTables(at);
  EXPECT_EQ(Entries(credits), (std::vector<TimeListEntry>{{Hours(3), 5}}));
  EXPECT_EQ(Entries(manager.GetVipBoostTables(at)),
            (std::vector<TimeListEntry>{{Hours(1), 0}, {Hours(1), 2}}));

  // The offline simulation multiplies its phases by the table: the active x5 counts.
  TimeList phases;
  phases.Add(TimeSpan{}, Hours(2), 1);
  phases.Add(Hours(2), Hours(8), 0.5F);
  phases.Multiply(credits);
  EXPECT_EQ(Entries(phases),
            (std::vector<TimeListEntry>{{Hours(2), 5}, {Hours(1), 2.5F}, {Hours(5), 0.5F}}));
}

TEST_F(Boosts, OverlappingOfflineBoostsAdd) {
  Store(T::Boost_x5_Item, at, Hours(2));
  Store(T::Boost_x10_Item, at + Hours(1), Hours(2));
  EXPECT_EQ(Entries(manager.GetCreditsBoostTables(at)),
            (std::vector<TimeListEntry>{{Hours(1), 5}, {Hours(1), 15}, {Hours(1), 10}}));
}

}  // namespace
}  // namespace varnok::boosts
