// The rules the balancing must satisfy, checked by the content tool and at start-up. Each rule
// that fails yields one violation with its fixed message and the record it belongs to.
#pragma once

#include <string>
#include <vector>

#include "game/balancing/balancing_content.h"

namespace varnok::balancing {

struct Violation {
  std::string record;  // the record's name in the content
  std::string message;

  bool operator==(const Violation&) const = default;
};

// Appends the record's violations to `out`; a record passes when it appends none.
void ValidateShip(const ShipConfig& ship, std::vector<Violation>& out);
void ValidateFloor(const FloorBalancing& floor, std::vector<Violation>& out);
// Includes the checks of the tower's crew configuration.
void ValidateTower(const TowerBalancing& tower, std::vector<Violation>& out);
void ValidateTowers(const TowersList& towers, std::vector<Violation>& out);
void ValidateGlobal(const GlobalBalancing& global, std::vector<Violation>& out);
// The round's balancing, its symbols and the energy entries; only when the content has a
// mini-game record.
void ValidateMiniGame(const GlobalBalancing& global, const SymbolMatchConfig& symbols,
                      const std::vector<EnergyShopEntry>& energyShop, std::vector<Violation>& out);
// The shop's item sections: each section sells items of its own class, in positive amounts, at a
// cost not below 0; instant credits last a positive time.
void ValidateItemShop(const ItemShopBalancing& shop, std::vector<Violation>& out);
void ValidatePlayerLevels(const PlayerLevelBalancing& levels, std::vector<Violation>& out);

// The game starts in "Tower_01" on its floor 1.
void ValidateStartTower(const TowersList& towers, std::vector<Violation>& out);

// Every rule over every record of the content, each record once.
std::vector<Violation> Validate(const BalancingContent& content);

}  // namespace varnok::balancing
