/*
 * Checks the lookups and arithmetic of the balancing records against small tables built in memory.
 * Towers and lists refer to other records by plain pointer, so the tests declare the pointed-to
 * records first, as locals that outlive their users. Several tests run a table of boundary inputs
 * through one call and stream the input into the failure message. The floor and tower tests share
 * one three-level floor, whose costs reappear as their expected figures.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/balancing/balancing_content.h"

namespace varnok::balancing {
namespace {

TimeSpan Hours(double hours) { return TimeSpan::FromSeconds(hours * 3600); }

// The entry at index 0 is level 1. Its cost of 500 is far above the 20 and 30 of the next levels,
// so a lookup that confuses the claim price with an upgrade price shows up.
FloorBalancing ThreeLevelFloor() {
  FloorBalancing floor;
  floor.balancing = {{.cost = 500, .productionRate = 1, .productionTime = 5, .shipCount = 1},
                     {.cost = 20, .productionRate = 2, .productionTime = 5, .shipCount = 2},
                     {.cost = 30, .productionRate = 3, .productionTime = 5, .shipCount = 3}};
  floor.shipUnlocks = {{.level = 1, .cost = 0}, {.level = 2, .cost = 40}, {.level = 3, .cost = 90}};
  return floor;
}

TEST(NotificationEntry, TheMomentIsTheDayOffsetAndClockTimeFromTheStartOfToday) {
  // 2026-03-10 in local time, as ticks.
  const int64_t day = DateTime::FromUnixSeconds(1773100800).ticks;
  const auto at = [day](int hours, int minutes, int seconds = 0) {
    return DateTime{day + ((hours * 60 + minutes) * 60 + seconds) * TicksPerSecond};
  };
  const auto hours = [](double h) { return TimeSpan::FromSeconds(h * 3600); };
  // The expected span is days plus clock time minus now, and may be negative. One day and 09:00
  // seen from 08:00 gives 24 + 9 - 8 = 25 hours.
  const struct {
    VKTimeSpan time;
    DateTime now;
    TimeSpan expected;
  } cases[] = {
      {{0, 9, 0, 0}, at(10, 0), hours(-1)},                  // passed today
      {{0, 9, 0, 0}, at(8, 0), hours(1)},                    // later today
      {{0, 9, 0, 0}, at(9, 0), TimeSpan{}},                  // now: not in the future
      {{1, 9, 0, 0}, at(8, 0), hours(25)},                   // tomorrow
      {{1, 9, 0, 0}, at(23, 59, 59), TimeSpan::FromSeconds(9 * 3600 + 1)},
      {{1, 9, 0, 0}, at(0, 0), hours(33)},
      {{2, 18, 30, 15}, at(12, 0), TimeSpan::FromSeconds(2 * 86400 + 6.5 * 3600 + 15)},
      {{0, 25, 0, 0}, at(12, 0), hours(13)},                 // 25 hours reads as tomorrow 01:00
  };
  for (const auto& c : cases) {
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((NotificationEntry{c.time, "text"}.Time(c.now)), c.expected)
        << c.time.days << "d " << c.time.hours << "h at " << FormatDateTime(c.now);
  }
}

TEST(FloorBalancing, LevelLookupsStayInsideTheTable) {
  const FloorBalancing floor = ThreeLevelFloor();
  // Levels count from 1, so 0 and 4 both lie outside the three entries and give null.
  EXPECT_EQ(floor.GetBalancing(0), nullptr);
  EXPECT_EQ(floor.GetBalancing(floor.LevelCount() + 1), nullptr);
  ASSERT_NE(floor.GetBalancing(1), nullptr);
  EXPECT_EQ(floor.GetBalancing(1)->cost, 500);  // the claim entry
  EXPECT_EQ(floor.GetUnlockUpgradeCost(), 500);
  EXPECT_EQ(floor.GetUpgradeCost(3), 30);
  // With a second argument the costs add up: levels 2 and 3 make 20 + 30 = 50.
  EXPECT_EQ(floor.GetUpgradeCost(2, 2), 50);
  EXPECT_EQ(floor.MaxShipCount(), 3);
}

TEST(FloorBalancing, ShipUnlocksClampTheIndex) {
  const FloorBalancing floor = ThreeLevelFloor();
  const struct {
    int idx;
    int level;
    // The index counts from 0. Below the table, -1 reads the first entry; above it, 3 and 100 read
    // the last.
    double cost;
  } cases[] = {{-1, 1, 0}, {0, 1, 0}, {1, 2, 40}, {2, 3, 90}, {3, 3, 90}, {100, 3, 90}};
  for (const auto& c : cases) {
    EXPECT_EQ(floor.GetUnlockLevelForShip(c.idx), c.level) << c.idx;
    EXPECT_EQ(floor.GetPurchaseCostForShip(c.idx), c.cost) << c.idx;
  }
}

TEST(FloorUnlockList, NextUnlockWithMilestonesAt10And25) {
  FloorUnlockList list;
  list.entries = {{10, FloorUnlockType::New_Ship}, {25, FloorUnlockType::Bonus_50}};
  const struct {
    int level;
    FloorUnlockType type;
    // These bound the stretch towards the next milestone. It starts at 1 before the first
    // milestone, even for level 0. Standing on a milestone counts as having reached it, so level
    // 10 already gives 10 to 25.
    int min, max;
  } cases[] = {
      {0, FloorUnlockType::New_Ship, 1, 10},   {3, FloorUnlockType::New_Ship, 1, 10},
      {9, FloorUnlockType::New_Ship, 1, 10},   {10, FloorUnlockType::Bonus_50, 10, 25},
      {12, FloorUnlockType::Bonus_50, 10, 25}, {24, FloorUnlockType::Bonus_50, 10, 25},
      {25, FloorUnlockType::None, 0, 0},       {40, FloorUnlockType::None, 0, 0},
  };
  for (const auto& c : cases) {
    // No row expects -1, so an output left unwritten fails, in the None rows too.
    int minLevel = -1, maxLevel = -1;
    EXPECT_EQ(list.GetNextUnlock(c.level, minLevel, maxLevel), c.type) << c.level;
    EXPECT_EQ(minLevel, c.min) << c.level;
    EXPECT_EQ(maxLevel, c.max) << c.level;
  }
}

TEST(FloorUnlockList, IsUnlockedAndSort) {
  FloorUnlockList list;
  // The entries are still out of order when IsUnlocked runs, so its answers here do not rely on an
  // earlier Sort.
  list.entries = {{25, FloorUnlockType::Bonus_50}, {10, FloorUnlockType::New_Ship},
                  {25, FloorUnlockType::Bonus_100}};
  EXPECT_FALSE(list.IsUnlocked(FloorUnlockType::New_Ship, 9));
  EXPECT_TRUE(list.IsUnlocked(FloorUnlockType::New_Ship, 10));
  EXPECT_FALSE(list.IsUnlocked(FloorUnlockType::Auto_Unload, 100));
  list.Sort();
  ASSERT_EQ(list.entries.size(), 3u);
  EXPECT_EQ(list.entries[0].level, 10);
  EXPECT_EQ(list.entries[1].type, FloorUnlockType::Bonus_50);  // equal levels keep their order
  EXPECT_EQ(list.entries[2].type, FloorUnlockType::Bonus_100);
}

TEST(ShipConfig, SmallImageFallsBackToTheImage) {
  ShipConfig ship{.image = "big"};
  EXPECT_EQ(ship.SmallImage(), "big");
  ship.smallImage = "small";
  EXPECT_EQ(ship.SmallImage(), "small");
}

TEST(TowerBalancing, FloorsUnlockCostAndTemplates) {
  const FloorBalancing floor = ThreeLevelFloor();
  TowerBalancing first;
  first.id = "Tower_01";
  first.floors = {&floor, &floor};
  // Two templates share the count 3, and the first listed must win. Nothing matches 4, which gives
  // null and not the nearest size.
  first.views.floorTemplates = {{"two", 2}, {"three", 3}, {"three_again", 3}};
  EXPECT_EQ(first.GetFloor(0), nullptr);
  EXPECT_EQ(first.GetFloor(1), &floor);
  EXPECT_EQ(first.GetFloor(3), nullptr);
  EXPECT_EQ(first.GetFloorTemplate(3)->templateName, "three");
  EXPECT_EQ(first.GetFloorTemplate(4), nullptr);

  TowerBalancing second;
  // costLevel picks a floor of the previous tower, and the price is that floor's claim cost of
  // 500. Level 2 of the floor itself would cost 20.
  second.unlockBalancing = {.isFree = false, .previousTower = &first, .costLevel = 2};
  EXPECT_EQ(second.UnlockCost(), 500);
  second.unlockBalancing.isFree = true;  // free regardless of the previous tower
  EXPECT_EQ(second.UnlockCost(), 0);
}

TEST(TowersList, RepeatedIdsResolveToTheFirst) {
  TowerBalancing a{.name = "A", .id = "Tower_01"};
  TowerBalancing b{.name = "B", .id = "Tower_02"};
  TowerBalancing c{.name = "C", .id = "Tower_01"};
  TowersList list;
  list.towers = {&a, &b, &c};
  EXPECT_EQ(list.GetById("Tower_01"), &a);
  EXPECT_EQ(list.GetById("Tower_03"), nullptr);
  // Towers are compared by address: c repeats the id of a and is dropped, and list order is kept.
  EXPECT_EQ(list.AllTowers(), (std::vector<const TowerBalancing*>{&a, &b}));
}

TEST(VKTimeSpan, AddsItsParts) {
  EXPECT_EQ((VKTimeSpan{.days = 1, .hours = 2, .minutes = 3, .seconds = 4}).ToTimeSpan(),
            TimeSpan::FromSeconds(86400 + 7200 + 180 + 4));
  EXPECT_EQ((VKTimeSpan{.hours = 36}).ToTimeSpan(), Hours(36));
}

TEST(OfflineEarnings, PhaseTable) {
  GlobalOfflineEarningsBalancing offline;
  EXPECT_TRUE(offline.GetPhases().Entries().empty());
  // Phase times are end points counted from the start, while the table holds durations: 1 hour,
  // then 3 - 1 = 2 hours.
  offline.phases = {{.phaseTime = {.hours = 1}, .phaseFactor = 1.0f},
                    {.phaseTime = {.hours = 3}, .phaseFactor = 0.5f}};
  const TimeList table = offline.GetPhases();
  EXPECT_EQ(std::vector<TimeListEntry>(table.Entries().begin(), table.Entries().end()),
            (std::vector<TimeListEntry>{{Hours(1), 1.0f}, {Hours(2), 0.5f}}));
  EXPECT_TRUE(offline.IsUnlocked());  // an empty condition list holds
}

TEST(PlayerLevelBalancing, LevelsFromExperienceWithSteps10And20) {
  PlayerLevelBalancing levels;
  // Each xp is the step to the next level, not a running total. Level 3 starts at 10 + 20 = 30,
  // and two entries make three levels.
  levels.levels = {{.xp = 10, .rewards = {CurrencyReward(5, CurrencyTypes::ZuvizUvov)}},
                   {.xp = 20, .rewards = {ItemReward(1, ItemTypes::Boost_x2_1h)}}};
  EXPECT_EQ(levels.MaxLevel(), 3);
  const struct {
    int64_t xp;
    int level;
  } cases[] = {{0, 1}, {9, 1}, {10, 2}, {29, 2}, {30, 3}, {1000, 3}, {-5, 1}};
  for (const auto& c : cases) EXPECT_EQ(levels.GetPlayerLevel(c.xp), c.level) << c.xp;

  const struct {
    int level;
    int64_t xp;
    // Progress is the share of the level's step already gained, clamped to 0 to 1: level 2 at 20
    // gives (20 - 10) / 20 = 0.5. Level 0 reads as level 1.
    float progress;
  } progress[] = {
      {2, 20, 0.5f}, {2, 10, 0.0f}, {2, 5, 0.0f},   {2, 40, 1.0f}, {1, 5, 0.5f},
      {0, 5, 0.5f},  {3, 20, 0.5f},  // level 3 counts as the last step
  };
  for (const auto& c : progress)
    EXPECT_FLOAT_EQ(levels.GetProgress(c.level, c.xp), c.progress) << c.level << " " << c.xp;
  // With no entries there is no step to divide by, and the result is 0.
  EXPECT_EQ(PlayerLevelBalancing{}.GetProgress(1, 5), 0.0f);

  // Rewards are paid for reaching a level: entry 0 belongs to level 2 and entry 1 to level 3, so
  // level 1 has none.
  EXPECT_EQ(levels.GetRewards(1), nullptr);
  EXPECT_EQ(levels.GetRewards(4), nullptr);
  ASSERT_NE(levels.GetRewards(2), nullptr);
  EXPECT_EQ(levels.GetRewards(2)->at(0), CurrencyReward(5, CurrencyTypes::ZuvizUvov));
  EXPECT_EQ(levels.GetRewards(3)->at(0).itemType, ItemTypes::Boost_x2_1h);
}

TEST(ApplicationLinks, StoreLinkPerPlatform) {
  using com::varnokgames::statemachine::Platform;
  const ApplicationLinks links{.iosLink = "ios", .androidLink = "android"};
  EXPECT_EQ(links.StoreLink(Platform::Android), "android");
  EXPECT_EQ(links.StoreLink(Platform::IPhone), "ios");
  EXPECT_EQ(links.StoreLink(Platform::LinuxDesktop), "");
}

}  // namespace
}  // namespace varnok::balancing
