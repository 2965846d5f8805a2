// What the tower's views reach besides the running tower: the save game, the in-memory credits,
// telemetry, the floor screen of the scene controller and the player's display settings.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/currency/currency_manager.h"
#include "game/ships/earning_modifiers.h"
#include "game/tower/tower_scope.h"
#include "savegame/game_state.h"
#include "util/date_time.h"

namespace varnok::ui {

struct TowerViewServices {
  Tamsel::SaveGame::IGameState* saveGame = nullptr;
  game::CurrencyManager* currency = nullptr;
  std::function<void(const std::string& name)> trackEvent;
  // Opens the floor screen of a floor.
  std::function<void(int32_t floorId)> showFloorUpgradeMenu;
  // The current UTC time for the transactions the views issue.
  std::function<DateTime()> utcNow;
  // A uniform number in [0, 1] for the critical delivery.
  std::function<float()> roll;
  // The local setting that switches the floating credit texts off.
  bool floatingTextsOff = false;

  // The running tower's modifiers; none without a running tower.
  static game::EarningModifiers Modifiers() {
    const auto* scope = game::TowerScope::Current();
    return scope != nullptr ? scope->Modifiers() : game::EarningModifiers{};
  }
};

}  // namespace varnok::ui
