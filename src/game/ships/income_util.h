// The income per second of a tower and of all towers together, as the displays, the VIP ship and
// the instant-credits items read it.
#pragma once

#include <vector>

#include "game/balancing/tower_balancing.h"
#include "game/ships/earning_modifiers.h"
#include "savegame/towers.h"

namespace varnok::game {

class IncomeUtil {
 public:
  // Over every claimed floor's bought ships: a crewed ship's income per second; an uncrewed one
  // counts at its floor's base rate only with `ignorePilots`. Then the tower credits factor, and
  // unless `ignoreVipShip`, the VIP ship doubles the sum. 0 without a tower.
  static double getTowerIncomePerSecond(const balancing::TowerBalancing* tower,
                                        const Tamsel::SaveGame::DB::Towers& towers,
                                        bool ignorePilots, bool ignoreVipShip,
                                        const EarningModifiers& modifiers);
  // The sum over `towerList`, in list order.
  static double GetIncomePerSecond(const std::vector<const balancing::TowerBalancing*>& towerList,
                                   const Tamsel::SaveGame::DB::Towers& towers, bool ignorePilots,
                                   bool ignoreVipShip, const EarningModifiers& modifiers);
};

}  // namespace varnok::game
