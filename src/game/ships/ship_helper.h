// The formulas of a ship's round: what one delivery brings online and offline, how long a round
// lasts, the income per second, and the VIP ship's figures. Each reads the tower's balancing, the
// stored towers (never creating entries) and the modifiers of the moment.
#pragma once

#include <cstdint>

#include "game/balancing/tower_balancing.h"
#include "game/ships/earning_modifiers.h"
#include "savegame/towers.h"

namespace varnok::game {

class ShipHelper {
 public:
  using Towers = Tamsel::SaveGame::DB::Towers;
  using TowerBalancing = balancing::TowerBalancing;

  // rate × (1 + I), times P_on when that is at least 1 (the factor in 32 bits).
  static double GetShipIncome(const TowerBalancing& tower, const Towers& towers, int32_t floorId,
                              int32_t shipIdx, const EarningModifiers& modifiers);
  // The same with the offline perk and the offline premium amount.
  static double GetOfflineShipIncome(const TowerBalancing& tower, const Towers& towers,
                                     int32_t floorId, int32_t shipIdx,
                                     const EarningModifiers& modifiers);
  // Seconds of a round: productionTime × (1 + D) × (1 + P_speed [+ G_speed when below 0]), but
  // never shorter than the ship model's two flights.
  static double GetShipDuration(const TowerBalancing& tower, const Towers& towers, int32_t floorId,
                                int32_t shipIdx, const EarningModifiers& modifiers);
  // 0 for a ship without crew; otherwise a delivery over the round's duration.
  static double GetShipIncomePerSecond(const TowerBalancing& tower, const Towers& towers,
                                       int32_t floorId, int32_t shipIdx,
                                       const EarningModifiers& modifiers);

  static double GetVipShipDuration(const TowerBalancing& tower);
  // The tower's income per second counting crewed ships only and without the VIP ship.
  static double GetVipShipIncomePerSecond(const TowerBalancing& tower, const Towers& towers,
                                          const EarningModifiers& modifiers);
  // That income over the VIP ship's round, times the online premium amount when above 1.
  static double GetVipShipIncome(const TowerBalancing& tower, const Towers& towers,
                                 const EarningModifiers& modifiers);

  // The balancing entry a ship's figures read: the stored level raised by the crew's whole bonus
  // levels, clamped into the level table (a bonus may reach past its end). Null only for a floor
  // without balancing or levels.
  static const balancing::FloorBalancingEntry* ShipEntry(const TowerBalancing& tower,
                                                         const Towers& towers, int32_t floorId,
                                                         int32_t shipIdx,
                                                         const EarningModifiers& modifiers);
  // The stored floor, or an empty unclaimed one when none is stored.
  static const Tamsel::SaveGame::DB::TowersTowerFloor& StoredFloor(const Towers& towers,
                                                                   const std::string& towerId,
                                                                   int32_t floorId);
  // The ship model's shortest round; 0 without a ship model.
  static float MinimumDuration(const TowerBalancing& tower, int32_t floorId);
};

}  // namespace varnok::game
