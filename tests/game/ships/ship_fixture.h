// A tower of a few floors with one ship model, and its stored floors, for the ship formulas.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/balancing/tower_balancing.h"
#include "savegame/towers.h"

namespace varnok::game::testing {

struct ShipTower {
  // `levels` entries of rate 100·k and time 10 s at level k; four ships unlocking at 1, 10, 25
  // and 40. Flights of 1 s each way.
  explicit ShipTower(int floorCount = 2, int levels = 50) {
    ship.name = "Ship";
    ship.flyInLength = 1;
    ship.flyOutLength = 1;
    for (int f = 0; f < floorCount; ++f) {
      auto floor = std::make_unique<balancing::FloorBalancing>();
      floor->name = "Floor" + std::to_string(f + 1);
      floor->ship = &ship;
      floor->shipUnlocks = {{1, 0}, {10, 500}, {25, 5000}, {40, 50000}};
      for (int k = 1; k <= levels; ++k) {
        floor->balancing.push_back({.cost = 10.0 * k,
                                    .productionRate = 100.0 * k,
                                    .productionTime = 10,
                                    .shipCount = 4});
      }
      tower.floors.push_back(floor.get());
      floors.push_back(std::move(floor));
    }
    tower.name = "Tower";
    tower.id = "Tower_01";
    tower.maxFloorLevel = levels;
    tower.critBoostFactor = 3;
    tower.vipShipDuration = 20;
  }

  balancing::FloorBalancing& Floor(int id) { return *floors.at(id - 1); }
  Tamsel::SaveGame::DB::TowersTowerFloor& Stored(int id) {
    return towers.GetTower(tower.id).GetFloor(id);
  }
  // Claims the floor at `level`.
  Tamsel::SaveGame::DB::TowersTowerFloor& Claim(int id, int level) {
    auto& floor = Stored(id);
    floor.SetClaimed();
    floor.SetLevel(level);
    return floor;
  }

  balancing::ShipConfig ship;
  std::vector<std::unique_ptr<balancing::FloorBalancing>> floors;
  balancing::TowerBalancing tower;
  Tamsel::SaveGame::DB::Towers towers;
};

}  // namespace varnok::game::testing
