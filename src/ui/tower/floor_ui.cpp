#include "ui/tower/floor_ui.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_rect.h"
#include "game/ships/ship_helper.h"
#include "game/tower/economy/tower_actions.h"
#include "savegame/towers.h"
#include "ui/screen_kit.h"
#include "util/number_format.h"

namespace varnok::ui {
namespace {

using Tamsel::SaveGame::DB::Towers;

constexpr float DockSpacing = 110;
constexpr float FloorWidth = 520;

}  // namespace

void FloorDockUI::SetHoloMode(bool placeholder) {
  holoMode = placeholder;
  if (ship) ship->SetHoloMode(placeholder);
}

void FloorDockUI::UpdateUI() {
  if (ship) ship->UpdateUI();
}

void FloorDockUI::SetProgress(float progress) {
  if (ship) ship->SetProgress(progress);
}

std::string FloorUI::UpgradeButtonId(int32_t floorId) {
  return "FloorUpgrade_" + std::to_string(floorId);
}

std::string FloorUI::HangarButtonId(int32_t floorId) {
  return "FloorHangar_" + std::to_string(floorId);
}

void FloorUI::Init(int32_t floor, const balancing::TowerBalancing* towerBalancing,
                   const TowerViewServices& viewServices) {
  floorId = floor;
  tower = towerBalancing;
  services = viewServices;
  // The buttons' prefixes make the ids: "FloorUpgrade_" and "FloorHangar_" + the floor number.
  if (upgradeButton) upgradeButton->SetButtonId(std::to_string(floorId));
  if (hangarButton) hangarButton->SetButtonId(std::to_string(floorId));
  if (bus == nullptr && game::TowerScope::Current() != nullptr) {
    bus = &game::TowerScope::Current()->Bus();
    bus->AddListener(upgradeListener);
  }
  if (creditsConnection == 0 && services.currency != nullptr) {
    creditsConnection = services.currency->CreditsChanged.Connect([this] { refreshUpgradeButton(); });
  }
  updateUI();
}

void FloorUI::OnDestroy() {
  // The bus lives with the tower scope, which the scene controller ends after its views.
  if (bus != nullptr && game::TowerScope::Current() != nullptr &&
      &game::TowerScope::Current()->Bus() == bus) {
    bus->RemoveListener(upgradeListener);
  }
  if (creditsConnection != 0 && services.currency != nullptr) {
    services.currency->CreditsChanged.Disconnect(creditsConnection);
  }
}

std::vector<float> FloorUI::GetShipProgress() const {
  std::vector<float> progress;
  for (const FloorDockUI* dock : dockObjects) progress.push_back(dock->Progress());
  return progress;
}

void FloorUI::SetShipProgress(const std::vector<float>& progress) {
  for (FloorDockUI* dock : dockObjects) {
    const auto index = static_cast<size_t>(dock->dockId);
    dock->SetProgress(index < progress.size() ? progress[index] : 0.0f);
  }
}

void FloorUI::onFloorUpgrade(const game::FloorUpgradeMessage& message) {
  if (tower != nullptr && message.towerId == tower->id && message.floorId == floorId) updateUI();
}

void FloorUI::updateUI() {
  if (tower == nullptr || services.saveGame == nullptr) return;
  const auto* floor = tower->GetFloor(floorId);
  if (floor == nullptr) return;
  const auto& towers = services.saveGame->Get<Towers>();
  const auto& stored = game::ShipHelper::StoredFloor(towers, tower->id, floorId);
  const auto modifiers = TowerViewServices::Modifiers();

  double perSecond = 0;
  bool noPilot = false;
  for (int32_t i = 0; i < floor->MaxShipCount(); ++i) {
    if (!stored.HasBoughtShip(i)) continue;
    if (stored.HasAssignedCrewMember(i)) {
      perSecond += game::ShipHelper::GetShipIncomePerSecond(*tower, towers, floorId, i, modifiers);
    } else {
      noPilot = true;
    }
  }
  if (title) {
    title->text = "Floor " + std::to_string(floorId) + "  Level " + std::to_string(stored.Level());
  }
  if (income) {
    income->text = noPilot ? "No pilot: tap a ship to send it"
                           : NumberFormatUtil::DoubleToFormatedString(perSecond) + " /s";
  }
  refreshUpgradeButton();

  for (int32_t i = 0; i < floor->MaxShipCount(); ++i) {
    const bool offered = stored.Level() >= floor->GetUnlockLevelForShip(i) || stored.HasBoughtShip(i);
    if (offered && i >= DockCount()) {
      // Docks are added in ship order only, so dock position stays ship index.
      for (int32_t j = DockCount(); j <= i; ++j) addDock(j);
    }
  }
  for (FloorDockUI* dock : dockObjects) {
    dock->SetHoloMode(!stored.HasBoughtShip(dock->dockId));
    dock->UpdateUI();
  }
}

void FloorUI::refreshUpgradeButton() {
  if (!upgradeButton || tower == nullptr || services.saveGame == nullptr) return;
  const auto& stored =
      game::ShipHelper::StoredFloor(services.saveGame->Get<Towers>(), tower->id, floorId);
  auto* caption = upgradeButton->Object().GetInChildren<engine::Text>();
  if (game::IsAtMaxLevel(*tower, floorId, stored.Level())) {
    upgradeButton->SetState(false);
    if (caption != nullptr) caption->text = "MAX";
    return;
  }
  const double price = tower->GetFloor(floorId)->GetBalancing(stored.Level() + 1)->cost;
  upgradeButton->SetState(services.currency != nullptr && price <= services.currency->Credits());
  if (caption != nullptr) caption->text = "Up " + NumberFormatUtil::DoubleToFormatedString(price);
}

void FloorUI::upgrade() {
  if (tower == nullptr || services.saveGame == nullptr || services.currency == nullptr) return;
  const game::TowerActionContext context{*services.saveGame, *services.currency, services.trackEvent,
                                         services.utcNow ? services.utcNow() : DateTime{}};
  const auto result = game::UpgradeFloor(context, *tower, floorId);
  if (!result.upgraded) return;
  if (bonus && result.milestone) {
    using Type = balancing::FloorUnlockType;
    bonus->text = *result.milestone == Type::Bonus_50    ? "+50%"
                  : *result.milestone == Type::Bonus_100 ? "+100%"
                                                         : "";
  }
  updateUI();
}

void FloorUI::addDock(int32_t shipIdx) {
  auto& world = GetWorld();
  auto& object = world.Create("Dock" + std::to_string(shipIdx), dockLayer.Get());
  object.Add<engine::UiRect>().SetAnchored({0, 0.5f},
                                           {60 + DockSpacing * static_cast<float>(shipIdx), 0},
                                           {100, 60});
  auto& dock = object.Add<FloorDockUI>();
  dock.floorId = floorId;
  dock.dockId = shipIdx;
  FlyingShipUI& ship = CreateFlyingShip(object, services);
  dock.ship = &ship;
  ship.SetBalancing(tower, floorId, shipIdx);
  ship.Clicked.Connect([&dock](FlyingShipUI&) { dock.Clicked.Emit(dock); });
  dock.Clicked.Connect([this](FloorDockUI&) {
    if (hangarButton) hangarButton->InjectClick();
  });
  dock.SetHoloMode(true);
  ship.StartAnim();
  dockObjects.push_back(&dock);
}

FloorUI& CreateFloorView(engine::GameObject& parent, const std::string& name) {
  auto& world = parent.GetWorld();
  auto& root = world.Create(name, &parent);
  root.Add<engine::UiRect>().SetAnchored({0.5f, 0}, {0, 0}, {FloorWidth, FloorUI::Height - 6});
  root.Add<engine::Image>(kit::Panel, 12);
  auto& floor = root.Add<FloorUI>();
  // Docks first: the buttons drawn after them stay on top of a ship flying past.
  auto& docks = world.Create("Docks", &root);
  docks.Add<engine::UiRect>().SetAnchored({0, 1}, {0, -40}, {FloorWidth, 60});
  floor.dockLayer = &docks;
  floor.title = &kit::AddLabel(root, "Title", "", {-110, -55}, {280, 26}, 20);
  floor.income = &kit::AddLabel(root, "Income", "", {-110, -28}, {280, 22}, 16);
  floor.bonus = &kit::AddLabel(root, "Bonus", "", {60, -55}, {80, 26}, 20);
  floor.upgradeButton = &kit::AddButton(root, "FloorUpgrade_", "Up", {190, -45}, {120, 44});
  floor.hangarButton = &kit::AddButton(root, "FloorHangar_", "Hangar", {190, 10}, {120, 36}, false);
  floor.upgradeButton->Clicked.Connect([&floor](StatefulButton&) { floor.upgrade(); });
  floor.hangarButton->Clicked.Connect([&floor](StatefulButton&) {
    if (floor.services.showFloorUpgradeMenu) floor.services.showFloorUpgradeMenu(floor.floorId);
  });
  return floor;
}

}  // namespace varnok::ui
