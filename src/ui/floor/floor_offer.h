// What the floor screen offers, read from the save game and the balancing: the floor's income or
// its no-pilot warning, and for every ship its figures, its crew seats and whether it can be
// bought now. The screen shows it; the rules live here so they hold without a view.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/balancing/tower_balancing.h"
#include "game/ships/earning_modifiers.h"
#include "savegame/towers.h"

namespace varnok::ui {

// Crew seats of every ship on the floor screen.
inline constexpr int32_t CrewSeatsPerShip = 2;
// A floor of more ships (or none) gets no ships panel.
inline constexpr int32_t MaxShipsOnPanel = 4;

struct ShipOffer {
  int32_t shipIdx = 0;
  bool bought = false;
  int32_t unlockLevel = 0;
  // The floor level is still below the unlock level.
  bool locked = false;
  double price = 0;
  // Not bought, unlocked and affordable.
  bool canBuy = false;
  double delivery = 0;
  double duration = 0;  // seconds
  // The crew member id in each seat, none for an empty seat.
  std::vector<std::optional<std::string>> seats;
  // No seat is filled.
  bool noPilot = true;
};

struct FloorOffer {
  int32_t level = 0;
  // Over the bought ships with crew.
  double incomePerSecond = 0;
  // Some bought ship has no crew: the warning replaces the income.
  bool noPilotWarning = false;
  std::vector<ShipOffer> ships;
};

// No ships for a floor the tower does not have or one of more than MaxShipsOnPanel ships.
FloorOffer DescribeFloor(const balancing::TowerBalancing& tower,
                         const Tamsel::SaveGame::DB::Towers& towers, int32_t floorId, double credits,
                         const game::EarningModifiers& modifiers);

}  // namespace varnok::ui
