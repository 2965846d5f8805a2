// Everything the balancing content holds, loaded once at start-up and read-only afterwards. The
// lists refer to records owned here, so the records stay where they are when the content moves.
#pragma once

#include <memory>
#include <vector>

#include "game/balancing/application_links.h"
#include "game/balancing/floor_balancing.h"
#include "game/balancing/global_balancing.h"
#include "game/balancing/item_shop_balancing.h"
#include "game/balancing/player_level_balancing.h"
#include "game/balancing/tower_balancing.h"
#include "game/vip/vip_record.h"

namespace varnok::balancing {

struct BalancingContent {
  TowersList towers;
  GlobalBalancing global;
  PlayerLevelBalancing playerLevels;
  ApplicationLinks applicationLinks;
  // No VIP period when the content has no VIP record.
  game::VipRecord vip;
  // The mini-game's symbols and the shop's energy section.
  SymbolMatchConfig symbolMatch;
  std::vector<EnergyShopEntry> energyShop;
  // The shop's item sections; empty when the content has none.
  ItemShopBalancing itemShop;

  // Every named record of the content, including those no list refers to.
  std::vector<std::unique_ptr<TowerBalancing>> towerRecords;
  std::vector<std::unique_ptr<FloorBalancing>> floorRecords;
  std::vector<std::unique_ptr<ShipConfig>> shipRecords;
  std::vector<std::unique_ptr<SymbolMatchSymbolConfig>> symbolRecords;
};

}  // namespace varnok::balancing
