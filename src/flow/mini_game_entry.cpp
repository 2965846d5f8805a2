#include "flow/mini_game_entry.h"

#include <memory>

#include "core/time_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "flow/energy_shop_flow.h"
#include "flow/game_services.h"
#include "flow/lifecycle.h"
#include "savegame/inventory.h"
#include "ui/minigame/mini_game_screens.h"
#include "ui/screen_controller.h"
#include "ui/screen_kit.h"
#include "ui/screen_layers.h"

namespace varnok::game {
namespace {

namespace screens = ui::minigame_screens;

}  // namespace

void MiniGameEntry::OnStart() {
  auto& canvas = Object().Add<engine::Canvas>();
  canvas.referenceSize = ui::ReferenceScreenSize;
  canvas.matchHeight = 0.5f;
  canvas.sortOrder = 50;  // above the tower, below every screen layer
  button = &ui::kit::AddButton(Object(), ButtonId, "Symbol Match", {182, -420}, {160, 56});
  button->Clicked.Connect([this](ui::StatefulButton&) { Enter(); });
  OnUpdate();
}

void MiniGameEntry::OnUpdate() {
  if (button) button->Object().SetActive(services.balancing.global.miniGame.IsUnlocked());
}

void MiniGameEntry::Enter() {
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
