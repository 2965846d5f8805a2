/*
 * Feeds the validators records that keep or break a rule and compares the violations they write to
 * an output vector. The table tests build a valid record for each case, let a small function spoil
 * it, and run the validator on an empty vector, so cases do not affect one another. An empty
 * vector afterwards means the record passed. Texts and their order are compared exactly, so
 * rewording a message or reordering the checks in a validator means updating the expectations
 * here.
 */
#include "game/balancing/validation.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace varnok::balancing {
namespace {

// Drops the record name and keeps the order. A test that compares only these texts must check the
// record separately if it matters.
std::vector<std::string> Messages(const std::vector<Violation>& violations) {
  std::vector<std::string> messages;
  for (const Violation& violation : violations) messages.push_back(violation.message);
  return messages;
}

// Four levels that satisfy every floor rule; the claim price is above the level-2 price, which
// the rules allow.
FloorBalancing ValidFloor() {
  // Returned by value, so a case can alter its floor freely. Costs rise strictly from level 2 (10,
  // 20, 30) and production from level 1, while ship counts may repeat (1, 1, 2, 2).
  FloorBalancing floor;
  floor.name = "Floor";
  floor.shipUnlocks = {{1, 0}, {3, 100}};
  floor.unlocks.entries = {{2, FloorUnlockType::New_Ship}, {4, FloorUnlockType::Bonus_50}};
  floor.balancing = {{.cost = 900, .productionRate = 1, .productionTime = 5, .shipCount = 1},
                     {.cost = 10, .productionRate = 2, .productionTime = 5, .shipCount = 1},
                     {.cost = 20, .productionRate = 3, .productionTime = 5, .shipCount = 2},
                     {.cost = 30, .productionRate = 4, .productionTime = 5, .shipCount = 2}};
  return floor;
}

TEST(Validation, FloorRules) {
  const struct {
    const char* name;
    // std::function lets lambdas with and without captures share one table type.
    std::function<void(FloorBalancing&)> change;
    // The idx in a message counts from 0, so idx 3 is level 4. The falling-cost case sets it to
    // 20, equal to the level before, which already breaks a strict rise. Production is compared
    // from idx 1, but cost only from idx 2, because the claim price stands outside the sequence.
    std::vector<std::string> messages;
  } cases[] = {
      {"valid", [](FloorBalancing&) {}, {}},
      {"unsorted milestones",
       [](FloorBalancing& f) { f.unlocks.entries[1].level = 2; },
       {"Floor unlocks are not sorted correctly!"}},
      {"None milestone",
       [](FloorBalancing& f) { f.unlocks.entries[0].type = FloorUnlockType::None; },
       {"Floor unlocks contains a None-Entry."}},
      {"falling cost", [](FloorBalancing& f) { f.balancing[3].cost = 20; },
       {"Floor Balancing Cost is not strictly monotonic increasing. idx: 3"}},
      {"claim price below level 2", [](FloorBalancing& f) { f.balancing[0].cost = 0; }, {}},
      {"equal production", [](FloorBalancing& f) { f.balancing[2].productionRate = 2; },
       {"Floor Balancing Production is not strictly monotonic increasing. idx: 2"}},
      {"falling production at level 2", [](FloorBalancing& f) { f.balancing[1].productionRate = 0.5; },
       {"Floor Balancing Production is not strictly monotonic increasing. idx: 1"}},
      {"falling ship count", [](FloorBalancing& f) { f.balancing[3].shipCount = 1; },
       {"Floor Balancing Ship Count is not monotonic increasing. idx: 3"}},
      {"several at once",
       [](FloorBalancing& f) {
         // Both changes hit idx 2: cost 5 is below 10 and rate 1 is below 2. Level 4 still rises
         // above them, so no idx 3 message follows. Two messages show that the first broken rule
         // does not end the check.
         f.balancing[2].cost = 5;
         f.balancing[2].productionRate = 1;
       },
       {"Floor Balancing Cost is not strictly monotonic increasing. idx: 2",
        "Floor Balancing Production is not strictly monotonic increasing. idx: 2"}},
      {"no levels", [](FloorBalancing& f) { f.balancing.clear(); },
       {"Floor Balancing has no entries!"}},
      {"no ship unlocks", [](FloorBalancing& f) { f.shipUnlocks.clear(); },
       {"Floor has no ship unlocks defined!"}},
  };
  for (const auto& c : cases) {
    FloorBalancing floor = ValidFloor();
    c.change(floor);
    std::vector<Violation> out;
    ValidateFloor(floor, out);
    EXPECT_EQ(Messages(out), c.messages) << c.name;
    // Violations carry the floor's own name, which is how a reader of the output finds the faulty
    // record.
    for (const Violation& violation : out) EXPECT_EQ(violation.record, "Floor") << c.name;
  }
}

TEST(Validation, TowerRules) {
  const FloorBalancing floor = ValidFloor();  // two ships
  TowerBalancing previous;
  // One floor only, so costLevel 1 finds a floor in this tower and costLevel 2 does not.
  previous.floors = {&floor};
  const struct {
    const char* name;
    std::function<void(TowerBalancing&)> change;
    // The null-floor message gives an index from 0, while the template messages number floors from
    // 1. A null floor does not stop the check or add a template message of its own.
    std::vector<std::string> messages;
  } cases[] = {
      {"valid", [](TowerBalancing&) {}, {}},
      {"no floors", [](TowerBalancing& t) { t.floors.clear(); }, {"Tower has no Floors defined!"}},
      {"null floor", [](TowerBalancing& t) { t.floors.insert(t.floors.begin() + 1, nullptr); },
       {"Tower contains a null Floor (idx: 1) !"}},
      {"no template for the ship count",
       [](TowerBalancing& t) { t.views.floorTemplates = {{"four", 4}}; },
       {"Tower has no floor template with 2 docks for Floor 1!",
        "Tower has no floor template with 2 docks for Floor 2!"}},
      {"two templates with one dock count",
       [](TowerBalancing& t) { t.views.floorTemplates.push_back({"other", 2}); },
       {"Tower has more than one floor template with 2 docks!"}},
      {"paid without a previous tower",
       [](TowerBalancing& t) { t.unlockBalancing = {.isFree = false, .costLevel = 1}; },
       {"Tower unlock names no floor 1 of a previous tower!"}},
      {"paid with a floor the previous tower lacks",
       [&](TowerBalancing& t) {
         // Replaces the whole unlock record, so isFree has to be set to false again along with the
         // pointer. The previous tower is captured by reference and must outlive the table.
         t.unlockBalancing = {.isFree = false, .previousTower = &previous, .costLevel = 2};
       },
       {"Tower unlock names no floor 2 of a previous tower!"}},
      {"paid with a floor of the previous tower",
       [&](TowerBalancing& t) {
         t.unlockBalancing = {.isFree = false, .previousTower = &previous, .costLevel = 1};
       },
       {}},
  };
  for (const auto& c : cases) {
    TowerBalancing tower;
    tower.name = "Tower";
    // A free tower needs no previous tower, which keeps the unlock rule quiet in the cases about
    // floors and templates.
    tower.unlockBalancing.isFree = true;
    tower.floors = {&floor, &floor};
    // Both floors need the template with 2 docks. The one with 4 is used by no floor, and the
    // valid case shows that a spare template is accepted.
    tower.views.floorTemplates = {{"two", 2}, {"four", 4}};
    c.change(tower);
    std::vector<Violation> out;
    ValidateTower(tower, out);
    EXPECT_EQ(Messages(out), c.messages) << c.name;
  }
}

TEST(Validation, DuplicateTowerIdsNameBothRecords) {
  TowerBalancing a{.name = "First", .id = "Tower_01"};
  TowerBalancing b{.name = "Other", .id = "Tower_02"};
  TowerBalancing c{.name = "Copy", .id = "Tower_01"};
  TowersList list;
  list.name = "tower_list";
  list.towers = {&a, &b, &c};
  std::vector<Violation> out;
  ValidateTowers(list, out);
  // One repeated id produces three violations in a row, all filed under the list's name and not
  // under a tower's. Here the whole violations are compared, so the record is checked as well.
  EXPECT_EQ(out, (std::vector<Violation>{
                     {"tower_list", "Found duplicate id of type: TowerBalancing  id: Tower_01"},
                     {"tower_list", "First occurence: Copy"},
                     {"tower_list", "Second occurence: First"},
                 }));
  // Without the copy the ids differ, and the same validator must report nothing.
  list.towers = {&a, &b};
  out.clear();
  ValidateTowers(list, out);
  EXPECT_TRUE(out.empty());
}

TEST(Validation, StartTowerNeedsFloor1) {
  const FloorBalancing floor = ValidFloor();
  TowerBalancing start{.name = "Start", .id = "Tower_01"};
  TowersList list;
  list.name = "tower_list";
  list.towers = {&start};
  std::vector<Violation> out;
  ValidateStartTower(list, out);
  EXPECT_EQ(Messages(out), std::vector<std::string>{"No tower Tower_01 with a Floor 1 defined!"});
  // The list holds a pointer to this tower, so the new floor is seen without rebuilding the list.
  start.floors = {&floor};
  out.clear();
  ValidateStartTower(list, out);
  EXPECT_TRUE(out.empty());
}

TEST(Validation, OfflinePhasesMustGrow) {
  const struct {
    const char* name;
    std::vector<OfflineEarningsPhase> phases;
    // Each neighbouring pair that fails to grow counts once: 1 day, 2 hours, 1 hour makes two.
    // Times are compared as totals, so 60 minutes equals 1 hour, and equal is not growing.
    size_t violations;
  } cases[] = {
      {"growing", {{{.hours = 1}, 1}, {{.hours = 3}, 0.5f}}, 0},
      {"equal in seconds", {{{.hours = 1}, 1}, {{.minutes = 60}, 0.5f}}, 1},
      {"shorter", {{{.hours = 3}, 1}, {{.hours = 1}, 0.5f}}, 1},
      {"two pairs", {{{.days = 1}, 1}, {{.hours = 2}, 0.5f}, {{.hours = 1}, 0.5f}}, 2},
  };
  for (const auto& c : cases) {
    GlobalBalancing global;
    global.name = "global";
    global.offlineEarnings.phases = c.phases;
    std::vector<Violation> out;
    ValidateGlobal(global, out);
    // The message text is the same for whichever pair fails, so the expectation is that text
    // repeated. A count of 0 gives an empty vector and covers the valid case.
    EXPECT_EQ(Messages(out), std::vector<std::string>(c.violations,
                                                      "Phase 2 Time is shorter than Phase 1 Time!"))
        << c.name;
  }
}

TEST(Validation, ShipFlightLengthsMustBeUsable) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float flyIn, flyOut;
    bool valid;
  };
  // Zero is allowed. NaN and infinity need a finiteness check of their own, since neither compares
  // as less than 0. One bad length of the two is enough to fail the ship.
  for (const Case& c : std::vector<Case>{{1.5f, 1.5f, true}, {0, 0, true}, {-0.1f, 1, false},
                                         {1, -2, false}, {nan, 1, false}, {1, inf, false}}) {
    // Adds both lengths to a failure in either branch below.
    SCOPED_TRACE(std::to_string(c.flyIn) + " " + std::to_string(c.flyOut));
    ShipConfig ship;
    ship.name = "Ship";
    ship.flyInLength = c.flyIn;
    ship.flyOutLength = c.flyOut;
    std::vector<Violation> out;
    ValidateShip(ship, out);
    if (c.valid) {
      EXPECT_TRUE(out.empty());
    } else {
      EXPECT_EQ(out, (std::vector<Violation>{
                         {"Ship", "Ship fly-in and fly-out lengths must be finite and not negative!"}}));
    }
  }
}

TEST(Validation, EveryPlayerLevelNeedsAReward) {
  PlayerLevelBalancing levels;
  levels.name = "player_levels";
  // Only the second entry lacks rewards, and it is reported as idx 1, counted from 0.
  levels.levels = {{.xp = 10, .rewards = {CurrencyReward(5, CurrencyTypes::ZuvizUvov)}},
                   {.xp = 20, .rewards = {}}};
  std::vector<Violation> out;
  ValidatePlayerLevels(levels, out);
  EXPECT_EQ(out, (std::vector<Violation>{
                     {"player_levels", "Player Level Entry has no rewards. idx: 1"}}));
}

TEST(Validation, EachShopSectionSellsItsOwnClassAtUsableFigures) {
  ItemShopBalancing shop;
  // A cost of 0 passes. The second entry fails for its item class alone, and the third, a proper
  // boost, for its amount of 0.
  shop.boosts = {{.item = ItemTypes::Boost_x2_1h, .itemAmount = 1, .cost = 0},
                 {.item = ItemTypes::Honey_1h, .itemAmount = 1, .cost = 5},
                 {.item = ItemTypes::Boost_x5_7d, .itemAmount = 0, .cost = 5}};
  // The mirror image of the boosts: honey items belong here and the boost does not. The last entry
  // has the right class and fails only for its cost of -1.
  shop.instantCreditsItems = {{.item = ItemTypes::Honey_3h, .cost = 3}, {.item = ItemTypes::Boost_x2_1h, .cost = 3},
                              {.item = ItemTypes::Honey_1h, .cost = -1}};
  // A duration with no parts set is zero and so not positive. This message names no entry, unlike
  // the ones for items.
  shop.instantCredits = {{.duration = {.hours = 1}, .cost = 9}, {.duration = {}, .cost = 9}};
  std::vector<Violation> out;
  ValidateItemShop(shop, out);
  EXPECT_EQ(Messages(out),
            (std::vector<std::string>{
                "Boost entry Honey_1h needs a boost item, a positive amount and a cost not below 0!",
                "Boost entry Boost_x5_7d needs a boost item, a positive amount and a cost not below 0!",
                "Instant credits item entry Boost_x2_1h needs an instant-credits item and a cost not below 0!",
                "Instant credits item entry Honey_1h needs an instant-credits item and a cost not below 0!",
                "Instant credits entries need a positive duration and a cost not below 0!"}));
}

}  // namespace
}  // namespace varnok::balancing
