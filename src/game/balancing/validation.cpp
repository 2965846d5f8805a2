/*
 * Checks loaded balancing content against the rules that the lookups and formulas elsewhere depend
 * on. Validate runs the checks in a fixed order, and they all append to one list, so a failed rule
 * does not stop the later ones and a single pass shows every violation found. The checks change
 * nothing in the content. Some rules look at one record alone, while others follow links between
 * records, such as a tower's unlock price, or compare the entries of a list with each other.
 */
#include "game/balancing/validation.h"

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "game/balancing/balancing_loader.h"
#include "game/items/item_types_extension.h"

namespace varnok::balancing {
namespace {

// Compared with a tower's `id`, not with its record name.
constexpr const char* startTowerId = "Tower_01";

void report(std::vector<Violation>& out, const std::string& record, std::string message) {
  out.push_back(Violation{record, std::move(message)});
}

}  // namespace

void ValidateShip(const ShipConfig& ship, std::vector<Violation>& out) {
  // The lengths set the shortest round and the ship's progress fractions; a negative or
  // non-finite one would make both meaningless.
  const auto usable = [](float seconds) { return seconds >= 0 && std::isfinite(seconds); };
  // Infinity passes the >= 0 test, so finiteness is tested separately; a length of 0 is allowed.
  if (!usable(ship.flyInLength) || !usable(ship.flyOutLength))
    report(out, ship.name, "Ship fly-in and fly-out lengths must be finite and not negative!");
}

void ValidateFloor(const FloorBalancing& floor, std::vector<Violation>& out) {
  const auto& unlocks = floor.unlocks.entries;
  for (size_t i = 1; i < unlocks.size(); ++i) {
    // Two unlocks at the same level fail as well, since the order must be strict.
    if (!(unlocks[i - 1].level < unlocks[i].level))
      report(out, floor.name, "Floor unlocks are not sorted correctly!");
  }
  for (const FloorUnlockEntry& entry : unlocks) {
    if (entry.type == FloorUnlockType::None)
      report(out, floor.name, "Floor unlocks contains a None-Entry.");
  }
  const auto& levels = floor.balancing;
  // Without levels a floor has no claim price and no ship count.
  if (levels.empty()) report(out, floor.name, "Floor Balancing has no entries!");
  for (size_t i = 1; i < levels.size(); ++i) {
    // The position in the list, counted from 0: idx 2 stands for level 3.
    const std::string idx = std::to_string(i);
    // The claim price (position 0) may exceed the price of level 2.
    if (i >= 2 && !(levels[i - 1].cost < levels[i].cost))
      report(out, floor.name, "Floor Balancing Cost is not strictly monotonic increasing. idx: " + idx);
    // Unlike the cost, production must already rise from position 0 to 1. Costs of 500, 100, 150
    // pass, but production of 5, 5, 6 is reported at idx 1.
    if (!(levels[i - 1].productionRate < levels[i].productionRate))
      report(out, floor.name,
             "Floor Balancing Production is not strictly monotonic increasing. idx: " + idx);
    // Equal neighbours pass here, because a level need not add a ship.
    if (levels[i].shipCount < levels[i - 1].shipCount)
      report(out, floor.name, "Floor Balancing Ship Count is not monotonic increasing. idx: " + idx);
  }
  // The ship lookups clamp into the list, which needs an entry to clamp to.
  if (floor.shipUnlocks.empty() && floor.MaxShipCount() > 0)
    report(out, floor.name, "Floor has no ship unlocks defined!");
}

void ValidateTower(const TowerBalancing& tower, std::vector<Violation>& out) {
  if (tower.floors.empty()) report(out, tower.name, "Tower has no Floors defined!");
  for (size_t i = 0; i < tower.floors.size(); ++i) {
    const FloorBalancing* floor = tower.floors[i];
    // A null slot is reported and then skipped, since the checks below read the floor.
    if (floor == nullptr) {
      report(out, tower.name, "Tower contains a null Floor (idx: " + std::to_string(i) + ") !");
      continue;
    }
    // GetFloorTemplate matches the dock count exactly, so a floor with at most 4 ships needs a
    // template with 4 docks; one with 5 does not serve.
    const int32_t ships = floor->MaxShipCount();
    if (tower.GetFloorTemplate(ships) == nullptr)
      report(out, tower.name,
             "Tower has no floor template with " + std::to_string(ships) + " docks for Floor " +
                 std::to_string(i + 1) + "!");
  }
  std::map<int32_t, int> templatesPerDockCount;
  for (const FloorTemplate& floorTemplate : tower.views.floorTemplates) {
    // Testing for exactly 2 reports a dock count once, however many templates share it. Such
    // duplicates matter because GetFloorTemplate returns only the first match.
    if (++templatesPerDockCount[floorTemplate.dockCount] == 2)
      report(out, tower.name,
             "Tower has more than one floor template with " +
                 std::to_string(floorTemplate.dockCount) + " docks!");
  }
  // The callback files the crew messages under the tower's name, as the crew configuration is part
  // of the tower's record.
  if (tower.crewMember)
    tower.crewMember->DoSanityCheck([&](const std::string& message) { report(out, tower.name, message); });
  // The unlock price is the claim price of a floor of the previous tower.
  const TowerUnlockBalancing& unlock = tower.unlockBalancing;
  // UnlockCost returns 0 for a missing link or floor, so without this check the tower would cost
  // nothing although it is not marked free. The null test must come before the GetFloor call.
  if (!unlock.isFree &&
      (unlock.previousTower == nullptr || unlock.previousTower->GetFloor(unlock.costLevel) == nullptr))
    report(out, tower.name,
           "Tower unlock names no floor " + std::to_string(unlock.costLevel) +
               " of a previous tower!");
}

void ValidateTowers(const TowersList& towers, std::vector<Violation>& out) {
  std::map<std::string, const TowerBalancing*, std::less<>> firstById;
  for (const TowerBalancing* tower : towers.towers) {
    if (tower == nullptr) continue;
    // emplace keeps the existing entry when the id is known, so every later duplicate is paired
    // with the first tower of that id. Each one adds three violations: three towers sharing an id
    // give six.
    const auto [first, inserted] = firstById.emplace(tower->id, tower);
    if (inserted) continue;
    report(out, towers.name, "Found duplicate id of type: TowerBalancing  id: " + tower->id);
    report(out, towers.name, "First occurence: " + tower->name);
    report(out, towers.name, "Second occurence: " + first->second->name);
  }
}

void ValidateStartTower(const TowersList& towers, std::vector<Violation>& out) {
  const TowerBalancing* start = towers.GetById(startTowerId);
  // GetFloor(1) is null both for a tower without floors and for one whose first slot is empty.
  if (start == nullptr || start->GetFloor(1) == nullptr)
    report(out, towers.name, std::string("No tower ") + startTowerId + " with a Floor 1 defined!");
}

void ValidateGlobal(const GlobalBalancing& global, std::vector<Violation>& out) {
  const auto& phases = global.offlineEarnings.phases;
  for (size_t i = 1; i < phases.size(); ++i) {
    // GetPhases applies each factor from the previous phase's end to its own end, so the ends must
    // strictly rise. Ends of 2 h and 2 h would leave the second phase no range and are reported.
    if (!(phases[i].phaseTime.ToTimeSpan() > phases[i - 1].phaseTime.ToTimeSpan()))
      report(out, global.name, "Phase 2 Time is shorter than Phase 1 Time!");
  }
}

void ValidateMiniGame(const GlobalBalancing& global, const SymbolMatchConfig& symbols,
                      const std::vector<EnergyShopEntry>& energyShop, std::vector<Violation>& out) {
  const GlobalMiniGameBalancing& game = global.miniGame;
  // The defaults would break the rules below, for example with a round length of 0, so content
  // without the record has to leave here.
  if (!game.authored) return;
  const auto positive = [](float value) { return value > 0 && std::isfinite(value); };
  // The round length and the minimum match time give the match cap, the score per microchip
  // divides the reward; the streak time and the video factor are compared and multiplied.
  if (!(game.symbolMatchDuration.ToTimeSpan().ticks > 0))
    report(out, global.name, "Mini-game symbolMatchDuration must be positive!");
  // A minimum of 0 also makes MaxMatchesPerGame return 0; the else keeps that from being reported
  // a second time as a short round. A 2 s round with a 3 s minimum reaches the second message.
  if (!positive(game.minimumMatchTime))
    report(out, global.name, "Mini-game minimumMatchTime must be positive!");
  else if (game.MaxMatchesPerGame() < 1)
    report(out, global.name, "Mini-game round is shorter than its minimumMatchTime!");
  if (!positive(game.streakDuration))
    report(out, global.name, "Mini-game streakDuration must be positive!");
  if (game.scoreForMicrochip <= 0)
    report(out, global.name, "Mini-game scoreForMicrochip must be positive!");
  if (game.scorePerMatch < 0 || game.scoreForStreak < 0 || game.scoreForTime < 0)
    report(out, global.name, "Mini-game scores must not be negative!");
  // The factor may be 0, unlike the values tested with `positive`; the negated condition also
  // catches NaN.
  if (!(game.microchipVideoRewardFactor >= 0 && std::isfinite(game.microchipVideoRewardFactor)))
    report(out, global.name, "Mini-game microchipVideoRewardFactor must be finite and not negative!");

  std::set<std::string> ids;
  for (const SymbolMatchSymbolConfig* symbol : symbols.symbols) {
    // Null symbols are skipped and do not count towards the eight.
    if (symbol != nullptr && !ids.insert(symbol->id).second)
      report(out, symbols.name, "Symbol match config holds the symbol id " + symbol->id + " twice!");
  }
  // The set counts different ids: eight symbols of which two share an id leave 7 and fail here, in
  // addition to the report above. Without a name on the symbol record, the violation goes to the
  // global record.
  if (ids.size() < 8)
    report(out, symbols.name.empty() ? global.name : symbols.name,
           "Symbol match config needs at least 8 different symbols!");

  std::set<std::string> products;
  for (const EnergyShopEntry& entry : energyShop) {
    // An empty id is caught before the insert, so each entry with one is reported, not just the
    // second.
    if (entry.productId.empty() || !products.insert(entry.productId).second)
      report(out, "energy_shop", "Energy shop entries need different, non-empty product ids!");
    if (entry.energyAmount <= 0 || entry.cost < 0)
      report(out, "energy_shop",
             "Energy shop entry " + entry.productId + " needs a positive energy amount and a cost not below 0!");
  }
}

void ValidateItemShop(const ItemShopBalancing& shop, std::vector<Violation>& out) {
  using items::ItemTypesExtension;
  for (const BoostItemShopEntry& entry : shop.boosts) {
    // One entry yields at most one violation, even when several of its values are wrong. A cost of
    // 0 is accepted.
    if (!ItemTypesExtension::IsBoost(entry.item) || entry.itemAmount <= 0 || entry.cost < 0)
      report(out, "item_shop", "Boost entry " + ItemTypeName(entry.item) +
                                   " needs a boost item, a positive amount and a cost not below 0!");
  }
  for (const InstantCreditsItemShopEntry& entry : shop.instantCreditsItems) {
    if (!ItemTypesExtension::IsInstantCredits(entry.item) || entry.cost < 0)
      report(out, "item_shop", "Instant credits item entry " + ItemTypeName(entry.item) +
                                   " needs an instant-credits item and a cost not below 0!");
  }
  for (const InstantCreditsShopEntry& entry : shop.instantCredits) {
    // The comparison is with a zero span, so a duration left at its defaults fails.
    if (entry.duration.ToTimeSpan() <= TimeSpan{} || entry.cost < 0)
      report(out, "item_shop", "Instant credits entries need a positive duration and a cost not below 0!");
  }
}

void ValidatePlayerLevels(const PlayerLevelBalancing& levels, std::vector<Violation>& out) {
  // The level-up flow acknowledges a level only by granting its first reward.
  for (size_t k = 0; k < levels.levels.size(); ++k) {
    // The reported idx is the entry's position: idx 0 is the reward for reaching level 2.
    if (levels.levels[k].rewards.empty())
      report(out, levels.name, "Player Level Entry has no rewards. idx: " + std::to_string(k));
  }
}

std::vector<Violation> Validate(const BalancingContent& content) {
  std::vector<Violation> out;
  ValidateTowers(content.towers, out);
  ValidateStartTower(content.towers, out);
  // The record collections are walked here, not the tower list, so a floor used by two towers is
  // still checked once. Their pointers are dereferenced untested and must not be null.
  for (const auto& tower : content.towerRecords) ValidateTower(*tower, out);
  for (const auto& floor : content.floorRecords) ValidateFloor(*floor, out);
  for (const auto& ship : content.shipRecords) ValidateShip(*ship, out);
  ValidateGlobal(content.global, out);
  ValidateMiniGame(content.global, content.symbolMatch, content.energyShop, out);
  ValidateItemShop(content.itemShop, out);
  ValidatePlayerLevels(content.playerLevels, out);
  return out;
}

}  // namespace varnok::balancing
