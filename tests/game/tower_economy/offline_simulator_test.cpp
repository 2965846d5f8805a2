// Settling the time away: one ship in closed form, the settlement's time table with its phases,
// boosts and VIP period, and a tower's ships over a whole absence.
#include "game/tower/economy/tower_offline_simulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/balancing/global_balancing.h"
#include "game/tower/economy/settlement_time_table.h"
#include "ship_fixture.h"

namespace varnok::game {
namespace {

using testing::ShipTower;

constexpr DateTime leftAt = DateTime::FromUnixSeconds(1'700'000'000);

TimeSpan Hours(double h) { return TimeSpan::FromSeconds(h * 3600); }

TEST(OfflineSimulator, OneShipFinishesItsRoundAndRunsMoreOnlyWithCrew) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    double duration;
    bool crew;
    float progress;
    double seconds;
    float endProgress;
    int completions;
  };
  const std::vector<Case> table{
      {100, false, 0.75f, 25, 0, 1},      // finishes the round it was on
      {100, false, 0.75f, 10, 0.85f, 0},  // still on it
      {100, false, 0.75f, 1e9, 0, 1},     // and then waits at the dock
      {100, false, 0, 1e9, 0, 0},         // at the dock without crew: nothing
      {100, true, 0, 250, 0.5f, 2},
      {100, true, 0.5f, 250, 0, 3},       // 50 s to finish, then two more rounds
      {10, true, 0, 3600, 0, 360},
      {100, true, 0.5f, -20, 0.5f, 0},    // a clock set back simulates nothing
      {0, true, 0.5f, 100, 0.5f, 0},      // a round without length produces nothing
      {-5, true, 0, 100, 0, 0},
      {100, true, nan, 150, 0.5f, 1},     // a damaged stored value counts as at the dock
      {100, false, 7, 10, 0.0f, 1},       // and one past the end as a finished round
  };
  for (const Case& c : table) {
    SCOPED_TRACE(std::to_string(c.duration) + " " + std::to_string(c.progress) + " " +
                 std::to_string(c.seconds));
    const auto result = TowerOfflineSimulator::calcShipProgress(
        {.duration = c.duration, .autoUnload = c.crew, .creditsPerRound = 10, .progress = c.progress},
        c.seconds);
    EXPECT_FLOAT_EQ(result.progress, c.endProgress);
    EXPECT_EQ(result.completions, c.completions);
    EXPECT_DOUBLE_EQ(result.creditsEarned, 10.0 * c.completions);
  }
}

TEST(SettlementTimeTable, PhasesTimesBoostsAndTheVipPeriod) {
  balancing::GlobalOfflineEarningsBalancing offline;
  offline.phases = {{{.hours = 1}, 1.0f}, {{.hours = 4}, 0.5f}};
  TimeList boosts;  // a credits boost of 3 from 30 min to 90 min, nothing after
  boosts.Add(Hours(0.5), Hours(1.5), 3);
  boosts.SplitAt(Hours(2));

  // The VIP status began before the return: it doubles from the leave moment on.
  const auto vip = SettlementTimeTable(offline.GetPhases(), boosts,
                                       VipShipPeriod{Hours(-5), Hours(2), 2}, TimeList{});
  const std::vector<TimeListEntry> expected{{Hours(0.5), 2},   {Hours(0.5), 6}, {Hours(0.5), 3},
                                            {Hours(0.5), 1},   {Hours(2), 0.5f}};
  EXPECT_EQ(std::vector<TimeListEntry>(vip.Entries().begin(), vip.Entries().end()), expected);

  // Without the VIP status the VIP-ship boost table applies instead.
  TimeList vipShip;
  vipShip.Add(Hours(0), Hours(1), 2);
  const auto plain = SettlementTimeTable(offline.GetPhases(), TimeList{}, std::nullopt, vipShip);
  const std::vector<TimeListEntry> doubled{{Hours(1), 2}, {Hours(3), 0.5f}};
  EXPECT_EQ(std::vector<TimeListEntry>(plain.Entries().begin(), plain.Entries().end()), doubled);
}

struct Settlement {
  Settlement() {
    // One crewed ship on floor 1 earning 10 credits per 10-second round.
    t.Floor(1).balancing[0] = {.cost = 0, .productionRate = 10, .productionTime = 10, .shipCount = 4};
    t.Claim(1, 1).AssignCrewMember(0, 0, "pilot");
    offline.phases = {{{.hours = 1}, 1.0f}, {{.hours = 3}, 0.5f}};
  }

  // Leaves at `leftAt` with `progress` stored per floor and returns after `away`.
  TowerOfflineSimulator Run(TimeSpan away) {
    TowerOfflineSimulator simulator(t.tower, t.towers, {});
    simulator.SetTimeSetting(SettlementTimeTable(offline.GetPhases(), {}, std::nullopt, {}));
    auto& state = t.towers.GetTower(t.tower.id).SuspendState();
    state.SetLeaveTime(leftAt);
    simulator.Simulate(leftAt + away, state);
    return simulator;
  }

  ShipTower t{3};
  balancing::GlobalOfflineEarningsBalancing offline;
};

TEST(OfflineSimulator, EachSegmentTakesUpToItsEndOffsetOfWhatIsLeft) {
  struct Case {
    double hours;
    double credits;
  };
  // The second phase ends at 3 h from leaving, and it takes up to 3 h of what the first left.
  for (const Case& c : std::vector<Case>{{0.5, 1800}, {2, 5400}, {5, 9000}, {100, 9000}}) {
    SCOPED_TRACE(c.hours);
    Settlement s;
    const auto simulator = s.Run(Hours(c.hours));
    EXPECT_DOUBLE_EQ(simulator.OfflineCredits(), c.credits);
    EXPECT_EQ(simulator.OfflineTime(), Hours(c.hours));
  }
}

TEST(OfflineSimulator, ProgressStaysWithItsShipIndexAndUnclaimedFloorsDrop) {
  Settlement s;
  // Floor 2: ships 0 and 2 bought without crew, ship 1 not bought; both ships mid-round.
  s.t.Claim(2, 30).MarkShipBought(2);
  auto& state = s.t.towers.GetTower(s.t.tower.id).SuspendState();
  state.GetFloor(2).SetProgress({0.25f, 0.6f, 0.5f});
  state.GetFloor(3).SetProgress({0.5f});
  const auto simulator = s.Run(TimeSpan::FromSeconds(1));
  const auto& progress = simulator.ResultProgress();
  ASSERT_TRUE(progress.contains(2));
  EXPECT_FALSE(progress.contains(3)) << "floor 3 is not claimed";
  const std::vector<float>& floor2 = progress.at(2);
  ASSERT_EQ(floor2.size(), 4u);
  EXPECT_FLOAT_EQ(floor2[0], 0.35f);
  EXPECT_EQ(floor2[1], 0) << "a ship not bought keeps no progress";
  EXPECT_FLOAT_EQ(floor2[2], 0.6f) << "ship 2 stays at position 2";
  EXPECT_EQ(floor2[3], 0);
  EXPECT_EQ(simulator.State().FloorLookup().at(2).GetProgress(), floor2);
}

TEST(OfflineSimulator, AClockSetBackEarnsNothingAndKeepsTheShipsWhereTheyWere) {
  Settlement s;
  s.t.towers.GetTower(s.t.tower.id).SuspendState().GetFloor(1).SetProgress({0.4f});
  const auto simulator = s.Run(Hours(-2));
  EXPECT_EQ(simulator.OfflineCredits(), 0);
  EXPECT_EQ(simulator.OfflineTime(), Hours(-2));
  EXPECT_FLOAT_EQ(simulator.ResultProgress().at(1)[0], 0.4f);
}

}  // namespace
}  // namespace varnok::game
