// The VIP status, the VIP boost kept in step with it, the daily deposits over local midnights and
// overlapping periods, collecting, and the VIP transactions.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/boosts/boost_transactions.h"
#include "game/vip/vip_rewards.h"
#include "game/vip/vip_transactions.h"
#include "memory_game_state.h"
#include "wire_interface.h"
#include "savegame/inventory.h"
#include "savegame/statistics.h"
#include "savegame/towers.h"

namespace varnok::game {
namespace {

using boosts::GlobalBoostTypes;
using testing::MemoryGameState;
using Tamsel::SaveGame::DB::Inventory;
using Tamsel::SaveGame::DB::Statistics;
using Tamsel::SaveGame::DB::Towers;
namespace tx = Tamsel::SaveGame::Transactions;

// 2026-12-24 00:00:00 UTC.
constexpr DateTime dec24{639'336'672'000'000'000};
// Takes fractions and goes through seconds, so Hours(23.5) is 84,600 s and Hours(24.25) lands a
// quarter of an hour past midnight.
TimeSpan Hours(double h) { return TimeSpan::FromSeconds(h * 3600); }
TimeSpan Days(double d) { return Hours(24 * d); }

struct Span {
  DateTime start, end;
  bool operator==(const Span&) const = default;
};

// An empty result means that no entry is stored. An entry whose time has run out still comes back
// with its dates, so the tests can tell a removed boost from an ended one.
std::optional<Span> Stored(MemoryGameState& state, GlobalBoostTypes type) {
  const auto* entry = state.Get<Towers>().GlobalBoosts().GetBoost(type);
  if (entry == nullptr) return std::nullopt;
  return Span{entry->StartTime(), entry->EndTime()};
}

TEST(Vip, StatusExpiryAndTheShipBoostStretch) {
  const DateTime now = dec24 + Hours(12);
  VipRecord record{"vip", 10,
                   {{now + Days(3), now + Days(9)},   // later, but current
                    {now - Days(1), now + Days(2)},
                    {now - Days(9), now - Days(1)}}};  // over
  EXPECT_TRUE(GetVipMemberStatus(record, now, true));
  EXPECT_FALSE(GetVipMemberStatus(record, now, false));
  // The earliest start among the periods not yet over: the one that ended a day ago began at now -
  // 9 days and does not count.
  EXPECT_EQ(record.VipStart(now), now - Days(1));
  // The latest end counts even across a gap: the running period ends at now + 2 days and the next
  // begins at now + 3, yet the expiry is now + 9.
  EXPECT_EQ(record.VipExpiry(now), now + Days(9));
  // Both times are offsets from now, the start negative because it lies in the past.
  EXPECT_EQ(GetShipBoostTables(record, now), (ShipBoostTable{TimeSpan{} - Days(1), Days(9), 2}));

  // Only a period that has begun gives the status.
  const VipRecord later{"vip", 10, {{now + Days(3), now + Days(9)}}};
  EXPECT_FALSE(GetVipMemberStatus(later, now, true));
  const VipRecord none{"vip", 10, {}};
  EXPECT_FALSE(GetVipMemberStatus(none, now, true));
  EXPECT_EQ(none.VipExpiry(now), DateTime{});
}

TEST(Vip, BoostReconciliation) {
  const DateTime now = dec24;
  const DateTime expiry = now + Days(5);
  struct Case {
    const char* name;
    bool status;
    DateTime expiry;
    std::optional<Span> ad, vip;  // stored Boost_x2_Ad and Boost_x2_Vip_Ad before
    // The expected return value: true when a boost was added, replaced or removed.
    bool changed;
    std::optional<Span> adAfter, vipAfter;
  };
  // Ends long before the expiry of now + 5 days, so as a VIP boost it falls short and is replaced,
  // while as an ad boost it counts as running.
  const Span running{now - Hours(1), now + Hours(3)};
  const Span over{now - Hours(5), now - Hours(1)};
  const Span untilExpiry{now, expiry};
  // A VIP boost that outlasts the expiry is kept whole, not cut back to it. With the status on, an
  // ended VIP boost is cleared even when the expiry leaves nothing to put in its place; with the
  // status off, an ended one is left alone.
  const Case cases[] = {
      {"on: starts the VIP boost until the expiry", true, expiry, {}, {}, true, {}, untilExpiry},
      {"on: a running ad boost gives way", true, expiry, running, {}, true, {}, untilExpiry},
      {"on: an ended ad boost stays", true, expiry, over, {}, true, over, untilExpiry},
      {"on: a VIP boost reaching the expiry stays", true, expiry, {},
       Span{now - Hours(1), expiry + Hours(1)}, false, {}, Span{now - Hours(1), expiry + Hours(1)}},
      {"on: ...and only the ad boost goes", true, expiry, running, Span{now - Hours(1), expiry},
       true, {}, Span{now - Hours(1), expiry}},
      {"on: a later expiry replaces the VIP boost", true, expiry, {}, running, true, {},
       untilExpiry},
      {"on: an ended VIP boost is replaced", true, expiry, {}, over, true, {}, untilExpiry},
      {"on: an expiry already past adds nothing", true, now, {}, over, true, {}, {}},
      {"off: a running VIP boost goes", false, expiry, running, running, true, running, {}},
      {"off: an ended VIP boost stays", false, expiry, {}, over, false, {}, over},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryGameState state;
    auto& boosts = state.Edit<Towers>().GlobalBoosts();
    // AddBoost takes a start and a length, hence the subtraction.
    if (c.ad) boosts.AddBoost(GlobalBoostTypes::Boost_x2_Ad, c.ad->start, c.ad->end - c.ad->start);
    if (c.vip)
      boosts.AddBoost(GlobalBoostTypes::Boost_x2_Vip_Ad, c.vip->start, c.vip->end - c.vip->start);
    EXPECT_EQ(ReconcileVipBoost(state, c.status, c.expiry, now), c.changed);
    EXPECT_EQ(Stored(state, GlobalBoostTypes::Boost_x2_Ad), c.adAfter);
    EXPECT_EQ(Stored(state, GlobalBoostTypes::Boost_x2_Vip_Ad), c.vipAfter);
    // Reconciling again with the same status changes nothing more.
    EXPECT_FALSE(ReconcileVipBoost(state, c.status, c.expiry, now));
  }
}

// GoogleTest builds a new fixture for each test, so no deposits or check dates carry over. Each
// depositing test fills in record.periods itself; 10 is the amount for one day.
struct Deposits : ::testing::Test {
  MemoryGameState state;
  // Two hours ahead of UTC.
  engine::FixedOffsetTimeZone zone{2 * 3600};
  VipRecord record{"vip_pass", 10, {}};

  int32_t Deposited() { return state.Get<Inventory>().currencies.GetDepositAmount("vip_pass"); }
  DateTime Checked() { return state.Get<Statistics>().vip.GetLastDailyRewardCheck("vip_pass"); }
};

TEST_F(Deposits, DayByDayOverLocalMidnights) {
  // Started at 20:00 UTC, 22:00 local: the origin is 00:00 of the day before the local start
  // day, read as UTC.
  record.periods = {{dec24 + Hours(20), dec24 + Days(30)}};
  struct Step {
    const char* name;
    TimeSpan at;  // from 2026-12-24 00:00 UTC
    int32_t deposited;
    TimeSpan checked;
  };
  // The steps share one state, so their order matters. The origin is 23 Dec 00:00. At 24 Dec 21:00
  // one whole day has passed: 10. At 23:30 it is already 25 Dec in local time, but the days since
  // the origin are counted in UTC, so nothing is added. At 25 Dec 00:15 it is two days, at 28 Dec
  // 01:00 five.
  const Step steps[] = {
      {"the first update deposits the day before the start day", Hours(21), 10, TimeSpan{}},
      {"again on the same day: nothing more", Hours(23.5), 10, TimeSpan{}},
      {"past midnight: one more day", Hours(24.25), 20, Days(1)},
      {"three days later, while closed: all at once", Hours(24 * 4 + 1), 50, Days(4)},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // The table holds running totals while the update returns what it added, 50 - 20 = 30 in the
    // last step.
    const int32_t before = Deposited();
    const DepositUpdate update = UpdateVipDeposits(state, record, dec24 + step.at, zone);
    EXPECT_FALSE(update.checkInFuture);
    EXPECT_EQ(update.deposited, step.deposited - before);
    EXPECT_EQ(Deposited(), step.deposited);
    EXPECT_EQ(Checked(), dec24 + step.checked);
  }
}

TEST_F(Deposits, StartedYesterdayEveningGivesTwoDays) {
  // The origin is 22 Dec 00:00, and 24 Dec 10:00 is two whole days and ten hours later: 2 x 10.
  record.periods = {{dec24 - Hours(3), dec24 + Days(30)}};  // 23 Dec 23:00 local
  UpdateVipDeposits(state, record, dec24 + Hours(10), zone);
  EXPECT_EQ(Deposited(), 20);
  EXPECT_EQ(Checked(), dec24);
}

TEST_F(Deposits, OverlappingPeriodsDepositEachDayOnce) {
  record.periods = {{dec24 - Days(2), dec24 + Days(30)}, {dec24 - Hours(12), dec24 + Days(10)}};
  const DateTime now = dec24 + Hours(12);
  UpdateVipDeposits(state, record, now, zone);
  // From 21 Dec 00:00 (the first period's origin) to now: 3 whole days, once.
  EXPECT_EQ(Deposited(), 30);
  EXPECT_EQ(Checked(), dec24);
  UpdateVipDeposits(state, record, now, zone);
  EXPECT_EQ(Deposited(), 30);

  // Authored in the other order, the same days are deposited once.
  MemoryGameState fresh;
  // The period now listed first has its origin on 22 Dec and would give 20 by itself; reaching 30
  // takes the other's origin, 21 Dec, whatever the order.
  record.periods = {{dec24 - Hours(12), dec24 + Days(10)}, {dec24 - Days(2), dec24 + Hours(30)}};
  UpdateVipDeposits(fresh, record, now, zone);
  EXPECT_EQ(fresh.Get<Inventory>().currencies.GetDepositAmount("vip_pass"), 30);
  EXPECT_EQ(fresh.Get<Statistics>().vip.GetLastDailyRewardCheck("vip_pass"), dec24);
  EXPECT_EQ(fresh.applied.size(), 1U);
}

TEST_F(Deposits, NothingForPeriodsNotDueOrAClockSetBack) {
  record.periods = {{dec24 + Days(3), dec24 + Days(30)},   // begins later
                    {dec24 - Days(9), dec24 - Days(1)}};   // over
  UpdateVipDeposits(state, record, dec24 + Hours(12), zone);
  // No transaction is applied at all, not even one with a zero amount.
  EXPECT_TRUE(state.applied.empty());

  record.periods = {{dec24 - Days(2), dec24 + Days(30)}};
  state.Edit<Statistics>().vip.SetLastDailyRewardCheck("vip_pass", dec24 + Days(5));
  EXPECT_TRUE(UpdateVipDeposits(state, record, dec24 + Hours(12), zone).checkInFuture);
  EXPECT_TRUE(state.applied.empty());
  // Once the clock passes the stored date, deposits resume from it.
  UpdateVipDeposits(state, record, dec24 + Days(6) + Hours(1), zone);
  // One whole day from 29 Dec to 30 Dec 01:00. Counting from the period's origin, 21 Dec, would
  // have given nine.
  EXPECT_EQ(Deposited(), 10);
}

TEST_F(Deposits, CollectingMovesEveryDepositIntoTheBalance) {
  state.Edit<Inventory>().currencies.AddZuvizUvov(5);
  state.Edit<Inventory>().currencies.DepositDailyReward("vip_pass", 30);
  state.Edit<Inventory>().currencies.DepositDailyReward("old_pass", 0);
  EXPECT_EQ(CollectVipDeposits(state), 30);
  EXPECT_EQ(state.Get<Inventory>().currencies.ZuvizUvov(), 35);
  EXPECT_FALSE(state.Get<Inventory>().currencies.ZuvizUvovDepositLookup().contains("vip_pass"));
  // The first call emptied the deposits, so repeating it cannot pay twice.
  EXPECT_EQ(CollectVipDeposits(state), 0);
}

TEST(VipTransactions, NamesFieldsAndNeededPartitions) {
  // Names, partitions and fields are spelled out as literals, so renaming one in a transaction
  // fails here until this table is changed too.
  const testing::TransactionInterface rows[] = {
      {&gamedb::GameDBType::Of<tx::DepositDailyVipRewardTransaction>(), "DepositDailyVipReward",
       {"Inventory", "Statistics"}, {"time", "zuvizUvov", "productId"}},
      {&gamedb::GameDBType::Of<tx::WithdrawDailyVipRewardTransaction>(), "WithdrawDailyVipReward",
       {"Inventory"}, {"zuvizUvov", "productId"}},
  };
  for (const auto& row : rows) testing::ExpectWireInterface(row);
}

}  // namespace
}  // namespace varnok::game
