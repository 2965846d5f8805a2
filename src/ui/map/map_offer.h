// What a tower's entry on the map offers: entering a claimed tower, or claiming one at its
// unlock price once the credits reach it (until then a locked claim button shows the price).
#pragma once

#include <string>

#include "game/balancing/tower_balancing.h"
#include "savegame/towers.h"

namespace varnok::ui {

struct MapEntryOffer {
  bool current = false;  // the tower on screen now
  bool claimed = false;  // has a claimed floor
  double price = 0;      // the unlock price
  bool enter = false;
  bool lockedClaim = false;
  bool claim = false;
};

MapEntryOffer DescribeMapEntry(const balancing::TowerBalancing& tower, const Tamsel::SaveGame::DB::Towers& towers,
                               const std::string& currentTowerId, double credits);

}  // namespace varnok::ui
