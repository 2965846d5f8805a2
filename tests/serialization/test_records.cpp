/*
 * Fills a Towers tree by plain arithmetic on the two counts and the seed, with no clock or random
 * source, so the same arguments give equal trees.
 */
#include "test_records.h"

namespace varnok::serialization::testing {

Towers MakeTowers(int towerCount, int floorCount, int seed) {
  Towers towers;
  towers.v.version = static_cast<uint64_t>(seed) * 1000;
  towers.v.token = "token-" + std::to_string(seed);
  for (int t = 0; t < towerCount; ++t) {
    const std::string id = "Tower_" + std::to_string(t + 1);
    Tower& tower = towers.towerLookup[id];
    tower.towerId = id;
    tower.boosts[BoostKind::Speed] = BoostEntry{};
    tower.boosts[BoostKind::Speed].type = BoostKind::Speed;
    tower.boosts[BoostKind::Speed].start = DateTime{638'000'000'000'000'000 + seed};
    // 36'000'000'000 ticks after start, which is one hour at 100 ns a tick.
    tower.boosts[BoostKind::Speed].end = DateTime{638'000'036'000'000'000 + seed};
    tower.seen.insert("intro");
    tower.credits = 1234.5 * (seed + t);
    tower.idle = TimeSpan{TicksPerMinute * (seed + 1)};
    // Counting down hands the keys over in descending order, and progress starts at 1: four floors
    // give 1, 0.75, 0.5, 0.25.
    for (int f = floorCount; f >= 1; --f) {
      Floor& floor = tower.floorLookup[f];
      floor.floorId = f;
      // Floor 20 with seed 1 gives 741 % 500 = 241.
      floor.level = (f * 37 + seed) % 500;
      floor.isClaimed = (f + seed) % 3 != 0;
      floor.boughtShips = {0, 1, f % 4};
      floor.assignedCrewLookup[0][0] = "crew-" + std::to_string(f + seed);
      floor.assignedCrewLookup[1][2] = std::nullopt;
      tower.progress.push_back(static_cast<float>(f) / floorCount);
    }
  }
  return towers;
}

}  // namespace varnok::serialization::testing
