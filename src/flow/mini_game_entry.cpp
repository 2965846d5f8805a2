/*
 * Puts the mini-game button into the top bar, keeps its visibility in step with the unlock state,
 * and turns a tap into either a scene switch or the no-energy screen. OnStart needs the top bar to
 * exist already; without one it only logs a warning, and the null button makes OnUpdate do
 * nothing.
 */
#include "flow/mini_game_entry.h"

#include <memory>

#include "core/time_manager.h"
#include "engine/core/logger.h"
#include "flow/energy_shop_flow.h"
#include "flow/game_services.h"
#include "flow/lifecycle.h"
#include "savegame/inventory.h"
#include "ui/minigame/mini_game_screens.h"
#include "ui/screen_controller.h"
#include "ui/tower/hud_bars.h"

namespace varnok::game {
namespace {

namespace screens = ui::minigame_screens;

const Logger log("MiniGameEntry");

}  // namespace

void MiniGameEntry::OnStart() {
  auto* bar = ui::TopHudUI::Instance();
  if (bar == nullptr) {
    log.Warn("No top bar to place the mini-game button in.");
    return;
  }
  button = &ui::CreateTopBarIcon(Object(), ButtonId, "Hud.MiniGame", "hexagon", MiniGameIconColor);
  bar->AddToIconList(button->Object());
  button->Clicked.Connect([this](ui::StatefulButton&) { Enter(); });
  // Sets the visibility right away, so a locked button does not wait for the next update to be
  // hidden.
  OnUpdate();
}

void MiniGameEntry::OnUpdate() {
  if (button) button->Object().SetActive(services.balancing.global.miniGame.IsUnlocked());
}

void MiniGameEntry::Enter() {
  // The switch is queued and may take several frames; the flag keeps further taps in that time
  // from queuing a second one.
  if (switching || !services.saveGame->IsInitialized()) return;
  const auto& currencies = services.gameState.Get<Tamsel::SaveGame::DB::Inventory>().currencies;
  if (currencies.GetEnergy(TimeManager::UtcNow()) <= 0) {
    showNoEnergy();
    return;
  }
  if (auto* lifecycle = Lifecycle::Instance()) {
    switching = true;
    lifecycle->SwitchToSymbolMatch();
  }
}

void MiniGameEntry::showNoEnergy() {
  ui::PushMiniGameScreen(
      screens::TowerNoEnergy(), [this] { return EnergyDisplayText(services); },
      [this](const std::string& answer) {
        if (answer == screens::TowerNoEnergyShop) OpenEnergyShop(services, nullptr);
      });
}

}  // namespace varnok::game
