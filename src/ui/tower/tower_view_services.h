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

// The player level as the top bar shows it.
struct PlayerLevelFigures {
  int32_t acknowledgedLevel = 1;  // the level whose reward was taken last
  int32_t level = 1;
  int32_t maxLevel = 1;
  float fraction = 0;  // towards the next level, from the acknowledged one
};

// The timer of the boost floor.
struct BoostTimerFigures {
  TimeSpan remaining;
  // A bonus or an item boost runs; otherwise the timer names the permanent boost.
  bool timedBoostRunning = false;
};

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
  // Read every frame by the top bar and the boost floor; empty: level 1, no boost.
  std::function<PlayerLevelFigures()> playerLevel;
  std::function<BoostTimerFigures()> boostTimer;
  // Whether the VIP floor belongs in the stack: the VIP status or the VIP bonus ship is on.
  std::function<bool()> vipFloorActive;
  // What the bars' and the boost floor's buttons open; empty ones do nothing. The level button
  // opens the level-up screen while a reward waits, else the game menu.
  std::function<void()> levelButton;
  std::function<void()> openInventory;
  std::function<void()> openMap;
  std::function<void()> openDoubleIncome;
  // The local setting that switches the floating credit texts off.
  bool floatingTextsOff = false;

  // The running tower's modifiers; none without a running tower.
  static game::EarningModifiers Modifiers() {
    const auto* scope = game::TowerScope::Current();
    return scope != nullptr ? scope->Modifiers() : game::EarningModifiers{};
  }
};

}  // namespace varnok::ui
