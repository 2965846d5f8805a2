/*
 * Builds one floor of the tower and keeps it in step with the save game. CreateFloorView makes the
 * objects and wires the clicks, then Init binds them to a floor number, the balancing and the
 * services. From there updateUI redraws the whole floor after an upgrade, while a change of
 * credits refreshes the upgrade button alone. Docks are added in ship order and not removed, so a
 * dock's place in the list is its ship index. OnDestroy undoes the two subscriptions that Init
 * made.
 */
#include "ui/tower/floor_ui.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_rect.h"
#include "game/ships/ship_helper.h"
#include "game/tower/economy/tower_actions.h"
#include "savegame/towers.h"
#include "ui/screen_kit.h"
#include "ui/tower/tower_art.h"
#include "util/number_format.h"

namespace varnok::ui {
namespace {

using Tamsel::SaveGame::DB::Towers;

// The bay on the right of a floor, where the docks are.
constexpr engine::Vec2 BayPosition{190, 8};
constexpr engine::Vec2 BaySize{304, 86};
constexpr float MilestoneWidth = 206;

}  // namespace

// The dock keeps its own copy of the mode: updateUI reads the old value to tell whether a ship has
// just turned real.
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

// Evenly over the bay, centres of the docks in the dock layer's units.
std::vector<engine::Vec2> FloorUI::DockPositions(int dockCount) {
  std::vector<engine::Vec2> positions;
  // Without docks the division is skipped and the list stays empty. Three docks get slots of 304 /
  // 3 = 101.3 units, with centres at about 50.7, 152 and 253.3, all at height 43.
  const float slot = dockCount > 0 ? BaySize.x / static_cast<float>(dockCount) : 0;
  for (int i = 0; i < dockCount; ++i) positions.push_back({slot * (static_cast<float>(i) + 0.5f), BaySize.y / 2});
  return positions;
}

ProgressBands FloorUI::MilestoneBands(const balancing::FloorBalancing& floor, int32_t level) {
  int32_t min = 0;
  int32_t max = 0;
  floor.GetNextUnlock(level, min, max);
  return DetailedProgressBar::Bands(static_cast<float>(level), static_cast<float>(min),
                                    static_cast<float>(max), 1);
}

// The number, tower and services are stored first because every step below reads them. The checks
// on `bus` and `creditsConnection` keep a second call from subscribing twice.
void FloorUI::Init(int32_t floor, const balancing::TowerBalancing* towerBalancing,
                   const TowerViewServices& viewServices) {
  floorId = floor;
  tower = towerBalancing;
  services = viewServices;
  // The buttons' prefixes make the ids: "FloorUpgrade_" and "FloorHangar_" + the floor number.
  if (upgradeButton) upgradeButton->SetButtonId(std::to_string(floorId));
  if (hangarButton) hangarButton->SetButtonId(std::to_string(floorId));
  registerInfoPanel();
  const auto* floorBalancing = tower != nullptr ? tower->GetFloor(floorId) : nullptr;
  dockPositions = DockPositions(floorBalancing != nullptr ? floorBalancing->MaxShipCount() : 0);
  // Neighbouring floors get different walls: floor 2 takes FloorWallAlt, floor 3 FloorWall.
  if (auto* wall = Object().Get<engine::Image>()) wall->color = floorId % 2 == 0 ? art::FloorWallAlt : art::FloorWall;
  // The bus is remembered so that OnDestroy can tell whether the current scope is still the one
  // listened to.
  if (bus == nullptr && game::TowerScope::Current() != nullptr) {
    bus = &game::TowerScope::Current()->Bus();
    bus->AddListener(upgradeListener);
  }
  // A connection of 0 means not connected, here and in OnDestroy. Credits only decide whether the
  // upgrade can be paid, so the rest of the floor isn't redrawn.
  if (creditsConnection == 0 && services.currency != nullptr) {
    creditsConnection = services.currency->CreditsChanged.Connect([this] { refreshUpgradeButton(); });
  }
  updateUI();
  // Must follow updateUI. New docks start as placeholders, so with the flag already set each ship
  // bought earlier would play its spawn effect when the floor is first shown.
  initialised = true;
}

// The panel's id carries the floor number, so it registers once the number is known.
void FloorUI::registerInfoPanel() {
  auto* panel = infoPanelObject.Get();
  // A second call keeps the component already added, along with the id it was given.
  if (panel == nullptr || infoPanel != nullptr) return;
  infoPanel = &panel->Add<HighlightableUI>(InfoPanelPrefix + std::to_string(floorId));
  infoPanel->container = panel;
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
    // Looked up by ship index: with the list {0.2, 0.7}, dock 1 gets 0.7 and dock 2 starts at 0.
    const auto index = static_cast<size_t>(dock->dockId);
    dock->SetProgress(index < progress.size() ? progress[index] : 0.0f);
  }
}

void FloorUI::onFloorUpgrade(const game::FloorUpgradeMessage& message) {
  // Both ids must match, so that an upgrade of another floor or tower doesn't redraw this one.
  if (tower != nullptr && message.towerId == tower->id && message.floorId == floorId) updateUI();
}

// Reads everything anew from the save game, so it may be called at any time and repeatedly.
// Without a tower, a save game or balancing for this floor it leaves the view as it is.
void FloorUI::updateUI() {
  if (tower == nullptr || services.saveGame == nullptr) return;
  const auto* floor = tower->GetFloor(floorId);
  if (floor == nullptr) return;
  const auto& towers = services.saveGame->Get<Towers>();
  const auto& stored = game::ShipHelper::StoredFloor(towers, tower->id, floorId);
  const auto modifiers = TowerViewServices::Modifiers();

  if (counter) counter->text = std::to_string(floorId);
  double perSecond = 0;
  noPilot = false;
  for (int32_t i = 0; i < floor->MaxShipCount(); ++i) {
    // Ships not bought count for nothing. A bought ship without crew earns nothing here and sets
    // `noPilot`, and one such ship is enough to hide the total: with ships earning 5 and 3 and a
    // third without crew, the sum is 8 but the notice shows.
    if (!stored.HasBoughtShip(i)) continue;
    if (stored.HasAssignedCrewMember(i)) {
      perSecond += game::ShipHelper::GetShipIncomePerSecond(*tower, towers, floorId, i, modifiers);
    } else {
      noPilot = true;
    }
  }
  if (income) {
    income->SetText(NumberFormatUtil::DoubleToFormatedString(perSecond));
    income->Object().SetActive(!noPilot);
  }
  if (auto* notice = noPilotNotice.Get()) notice->SetActive(noPilot);
  if (milestoneBar) {
    int32_t min = 0;
    int32_t max = 0;
    floor->GetNextUnlock(stored.Level(), min, max);
    milestoneBar->SetBounds(static_cast<float>(min), static_cast<float>(max), 1);
    milestoneBar->SetValue(static_cast<float>(stored.Level()));
  }
  if (levelText) levelText->SetText(stored.Level());
  refreshUpgradeButton();

  for (int32_t i = 0; i < floor->MaxShipCount(); ++i) {
    // A bought ship keeps its dock even if the level is below its unlock level. If ship 3 is
    // offered while there is one dock, the inner loop adds docks 1, 2 and 3, so no index is
    // skipped.
    const bool offered = stored.Level() >= floor->GetUnlockLevelForShip(i) || stored.HasBoughtShip(i);
    if (offered && i >= DockCount()) {
      // Docks are added in ship order only, so dock position stays ship index.
      for (int32_t j = DockCount(); j <= i; ++j) addDock(j);
    }
  }
  for (FloorDockUI* dock : dockObjects) {
    const bool bought = stored.HasBoughtShip(dock->dockId);
    // Has to be read before SetHoloMode below overwrites the dock's old mode.
    const bool arrives = initialised && bought && dock->HoloMode();
    dock->SetHoloMode(!bought);
    dock->UpdateUI();
    if (arrives && dock->ship != nullptr) dock->ship->PlaySpawnAnim();
  }
}

void FloorUI::refreshUpgradeButton() {
  if (!upgradeButton || tower == nullptr || services.saveGame == nullptr) return;
  const auto& stored =
      game::ShipHelper::StoredFloor(services.saveGame->Get<Towers>(), tower->id, floorId);
  const bool atMax = game::IsAtMaxLevel(*tower, floorId, stored.Level());
  if (upgradePrice) upgradePrice->Object().SetActive(!atMax);
  if (auto* max = maxText.Get()) max->SetActive(atMax);
  // Leaves before the price is worked out, since that reads the balancing of the level after the
  // stored one.
  if (atMax) {
    upgradeButton->SetState(false);
    return;
  }
  const double price = tower->GetFloor(floorId)->GetBalancing(stored.Level() + 1)->cost;
  // A price equal to the credits can be paid: 500 credits enable an upgrade costing 500. Without a
  // currency service the button stays off.
  upgradeButton->SetState(services.currency != nullptr && price <= services.currency->Credits());
  if (upgradePrice) upgradePrice->SetText(NumberFormatUtil::DoubleToFormatedString(price));
}

void FloorUI::upgrade() {
  if (tower == nullptr || services.saveGame == nullptr || services.currency == nullptr) return;
  const game::TowerActionContext context{*services.saveGame, *services.currency, services.trackEvent,
                                         services.utcNow ? services.utcNow() : DateTime{}};
  const auto result = game::UpgradeFloor(context, *tower, floorId);
  // An upgrade that didn't happen leaves the view untouched.
  if (!result.upgraded) return;
  if (bonus && result.milestone) {
    using Type = balancing::FloorUnlockType;
    // A milestone of another type writes an empty text, which clears an earlier bonus.
    bonus->text = *result.milestone == Type::Bonus_50    ? "+50%"
                  : *result.milestone == Type::Bonus_100 ? "+100%"
                                                         : "";
  }
  // Redrawn directly, because a view without a bus gets no upgrade message.
  updateUI();
}

// `shipIdx` must equal DockCount(), as the loop in updateUI ensures; otherwise list position and
// ship index would drift apart.
void FloorUI::addDock(int32_t shipIdx) {
  auto& world = GetWorld();
  auto& object = world.Create("Dock" + std::to_string(shipIdx), dockLayer.Get());
  const auto index = static_cast<size_t>(shipIdx);
  const engine::Vec2 position = index < dockPositions.size() ? dockPositions[index] : engine::Vec2{};
  // The position is the dock's centre, so half of the 72 by 60 size is taken off: a centre of
  // (152, 43) puts the corner at (116, 13).
  object.Add<engine::UiRect>().SetAnchored({0, 0}, position - engine::Vec2{36, 30}, {72, 60});
  // The pad the ship rests on, lit along its edge.
  art::AddShape(object, "Pad", {0.5f, 1}, {0, -2}, {64, 8}, art::Slab, 4);
  art::AddShape(object, "Light", {0.5f, 1}, {0, -1}, {40, 2}, art::Milestone);
  auto& dock = object.Add<FloorDockUI>();
  dock.floorId = floorId;
  dock.dockId = shipIdx;
  FlyingShipUI& ship = TakeFlyingShip(object, services);
  // Over the floor's buttons, so nothing covers the hint to tap.
  ship.tapIndicatorContainer = &Object();
  dock.ship = &ship;
  ship.SetBalancing(tower, floorId, shipIdx);
  // A ship raises Clicked only as a placeholder. The tap goes on through the dock to the hangar
  // button, so it ends up in the same menu as a click on that button.
  ship.Clicked.Connect([&dock](FlyingShipUI&) { dock.Clicked.Emit(dock); });
  dock.Clicked.Connect([this](FloorDockUI&) {
    if (hangarButton) hangarButton->InjectClick();
  });
  // Starts as a placeholder, and updateUI sets the real mode right after. SetBalancing has to come
  // before StartAnim, because a ship without an id doesn't publish its state changes.
  dock.SetHoloMode(true);
  ship.StartAnim();
  dockObjects.push_back(&dock);
}

FloorUI& CreateFloorView(engine::GameObject& parent, const std::string& name) {
  auto& world = parent.GetWorld();
  auto& root = world.Create(name, &parent);
  root.Add<engine::UiRect>().SetAnchored({0.5f, 0}, {0, 0}, {FloorUI::Width, FloorUI::Height - 6});
  root.Add<engine::Image>(art::FloorWall, 10);
  auto& floor = root.Add<FloorUI>();
  art::AddShape(root, "Slab", {0.5f, 1}, {0, 6}, {FloorUI::Width + 12, 8}, art::Slab, 3);
  art::AddShape(root, "Bay", {0, 0}, BayPosition, BaySize, art::FloorBay, 8);

  // Docks first: the buttons drawn after them stay on top of a ship flying past.
  auto& docks = world.Create("Docks", &root);
  // Same rectangle as the bay's shape, so DockPositions can count from the bay's corner.
  docks.Add<engine::UiRect>().SetAnchored({0, 0}, BayPosition, BaySize);
  floor.dockLayer = &docks;

  auto& badge = art::AddShape(root, "Counter", {0, 0}, {10, 8}, {44, 44}, art::Gold, 0, "circle");
  floor.counter = &art::AddText(badge.Object(), "Number", "", {0.5f, 0.5f}, {0, 0}, {44, 44}, 22, art::Dark,
                                engine::TextAlign::Center);
  floor.levelText = &art::loca::Localize(art::AddText(root, "Level", "", {0, 0}, {62, 8}, {124, 24}, 19), "Floor.Level");
  auto& info = world.Create("Info", &root);
  // Income and notice fill the same rectangle, which works because updateUI shows just one of them
  // at a time.
  info.Add<engine::UiRect>().SetAnchored({0, 0}, {62, 32}, {124, 22});
  floor.infoPanelObject = &info;
  floor.income = &art::loca::Localize(art::AddText(info, "Income", "", {0, 0}, {0, 0}, {124, 22}, 15, art::SoftText),
                                      "Floor.Income");
  auto& notice = art::AddText(info, "NoPilot", "", {0, 0}, {0, 0}, {124, 22}, 15, art::Warning);
  art::loca::Localize(notice, "Floor.NoPilot");
  floor.noPilotNotice = &notice.Object();
  floor.bonus = &art::AddText(root, "Bonus", "", {0, 0}, {10, 54}, {44, 18}, 14, art::Milestone,
                              engine::TextAlign::Center);

  floor.upgradeButton = &kit::AddButton(root, "FloorUpgrade_", "", {0, 0}, {172, 50});
  floor.upgradeButton->Object().Get<engine::UiRect>()->SetAnchored({0, 0}, {10, 76}, {172, 50});
  floor.upgradePrice = &art::loca::Localize(*kit::CaptionOf(*floor.upgradeButton.Get()), "Floor.Upgrade");
  auto& max = kit::AddLabel(floor.upgradeButton->Object(), "Max", "", {0, 0}, {172, 50}, 20);
  max.color = kit::AccentTextColor;
  art::loca::Localize(max, "Floor.Max");
  floor.maxText = &max.Object();
  floor.hangarButton = &kit::AddLocalizedButton(root, "FloorHangar_", "Floor.Ships", {0, 0}, {88, 30}, false);
  floor.hangarButton->Object().Get<engine::UiRect>()->SetAnchored({1, 0}, {-6, 98}, {88, 30});
  if (auto* caption = floor.hangarButton->Object().GetInChildren<engine::Text>()) caption->size = 16;

  art::AddShape(root, "MilestoneTrack", {0, 0}, {190, 108}, {MilestoneWidth, 12}, art::Track, 6);
  // Both bands start at width 0 on the track's left end. The fill is created after the next-step
  // band and so is drawn over it.
  auto& next = art::AddShape(root, "MilestoneNext", {0, 0}, {190, 108}, {0, 12}, art::MilestoneNext, 6);
  auto& fill = art::AddShape(root, "MilestoneFill", {0, 0}, {190, 108}, {0, 12}, art::Milestone, 6);
  auto& bar = root.Add<DetailedProgressBar>();
  bar.width = MilestoneWidth;
  bar.mainMask = fill.Object().Get<engine::UiRect>();
  bar.incrementMask = next.Object().Get<engine::UiRect>();
  floor.milestoneBar = &bar;

  // The handlers read the floor's fields at the moment of the click, so they can be connected
  // before Init has set them.
  floor.upgradeButton->Clicked.Connect([&floor](StatefulButton&) { floor.upgrade(); });
  floor.hangarButton->Clicked.Connect([&floor](StatefulButton&) {
    if (floor.services.showFloorUpgradeMenu) floor.services.showFloorUpgradeMenu(floor.floorId);
  });
  return floor;
}

}  // namespace varnok::ui
