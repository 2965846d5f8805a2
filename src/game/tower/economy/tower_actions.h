// What the player does to a tower with credits: upgrade a floor, claim the next floor, buy a
// ship, claim a tower. Each checks price and level first and then, in this order, applies its
// transaction, lowers the in-memory credits, tells the tower (messages, telemetry) and answers
// what the view shows next. A refused action changes nothing and shows nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/balancing/tower_balancing.h"
#include "game/currency/currency_manager.h"
#include "savegame/game_state.h"
#include "util/date_time.h"

namespace varnok::game {

struct TowerActionContext {
  Tamsel::SaveGame::IGameState& saveGame;
  CurrencyManager& currency;
  // The telemetry event sink; may be empty.
  std::function<void(const std::string& name)> trackEvent;
  DateTime now;
};

struct UpgradeResult {
  bool upgraded = false;
  // Set when the new level completes a milestone of the level bar.
  std::optional<balancing::FloorUnlockType> milestone;
};

// The floor's stored level counts as its maximum at the tower's maximum floor level and where
// the level table ends before it.
bool IsAtMaxLevel(const balancing::TowerBalancing& tower, int32_t floorId, int32_t level);

// Raises a claimed floor by one level. Publishes FloorUpgradeMessage; at a milestone sends
// "UpgradeFloor/{tower}/{floor}/{level}".
UpgradeResult UpgradeFloor(const TowerActionContext& context,
                           const balancing::TowerBalancing& tower, int32_t floorId);
// Claims a floor that is not claimed yet at its level-1 price. Sends "UnlockFloor/{tower}/{floor}"
// and publishes FloorResearchMessage, then FloorClaimMessage.
bool ClaimFloor(const TowerActionContext& context, const balancing::TowerBalancing& tower,
                int32_t floorId);
// Buys ship `shipIdx` of a floor once its level reaches the ship's unlock level; a ship already
// bought is refused. Sends "UnlockShip/{tower}/{floor}/{ship}" and publishes
// FloorUpgradeMessage, then ShipBoughtMessage.
bool BuyShip(const TowerActionContext& context, const balancing::TowerBalancing& tower,
             int32_t floorId, int32_t shipIdx);
// Claims a tower that has no claimed floor at its unlock price.
bool ClaimTower(const TowerActionContext& context, const balancing::TowerBalancing& tower);

}  // namespace varnok::game
