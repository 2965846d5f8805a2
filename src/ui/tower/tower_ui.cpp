#include "ui/tower/tower_ui.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "game/ships/ship_helper.h"
#include "game/tower/economy/tower_actions.h"
#include "ui/screen_kit.h"
#include "util/number_format.h"

namespace varnok::ui {
namespace {

using Tamsel::SaveGame::DB::Towers;

constexpr float RoofHeight = 90;
constexpr float ConstructionHeight = 110;
constexpr float StackWidth = 520;

void placeAt(engine::GameObject& object, float top) {
  object.Get<engine::UiRect>()->anchoredPosition = {0, top};
}

}  // namespace

void TowerUI::InitWithBalancing(const balancing::TowerBalancing* towerBalancing,
                                const TowerViewServices& viewServices) {
  tower = towerBalancing;
  services = viewServices;
  if (bus == nullptr && game::TowerScope::Current() != nullptr) {
    bus = &game::TowerScope::Current()->Bus();
    bus->AddListener(claimListener);
    bus->AddListener(researchListener);
  }
  updateFloorUI();
}

void TowerUI::OnDestroy() {
  if (bus != nullptr && game::TowerScope::Current() != nullptr &&
      &game::TowerScope::Current()->Bus() == bus) {
    bus->RemoveListener(claimListener);
    bus->RemoveListener(researchListener);
  }
}

void TowerUI::onFloorChanged(const game::FloorClaimMessage& message) {
  if (tower != nullptr && message.towerId == tower->id) updateFloorUI();
}

void TowerUI::onFloorResearched(const game::FloorResearchMessage& message) {
  if (tower != nullptr && message.towerId == tower->id) updateFloorUI();
}

int32_t TowerUI::HighestOpenFloor() const {
  if (tower == nullptr || services.saveGame == nullptr) return 0;
  const auto& towers = services.saveGame->Get<Towers>();
  int32_t highest = 0;
  for (int32_t f = 1; f <= tower->FloorCount(); ++f) {
    const auto& stored = game::ShipHelper::StoredFloor(towers, tower->id, f);
    if (stored.Level() <= 0 && stored.ResearchLevel() < balancing::FloorBalancing::MaxResearchLevel) {
      break;
    }
    highest = f;
  }
  return highest;
}

void TowerUI::updateFloorUI() {
  if (tower == nullptr || !floorLayer) return;
  const int32_t highest = HighestOpenFloor();
  float top = 0;
  placeAt(*roof.Get(), top);
  top += RoofHeight;
  const bool constructing = highest < tower->FloorCount();
  constructionFloorId = constructing ? highest + 1 : 0;
  if (claimButton) claimButton->Object().SetActive(constructing);
  placeAt(*constructionFloor.Get(), top);
  top += ConstructionHeight;
  const auto& towers = services.saveGame->Get<Towers>();
  for (int32_t f = highest; f >= 1; --f) {
    if (!game::ShipHelper::StoredFloor(towers, tower->id, f).IsClaimed()) continue;
    auto found = floors.find(f);
    if (found == floors.end()) {
      FloorUI& view = CreateFloorView(*floorLayer.Get(), "Floor_" + std::to_string(f));
      found = floors.emplace(f, &view).first;
      view.Init(f, tower, services);
    }
    placeAt(found->second->Object(), top);
    top += FloorUI::Height;
  }
  floorLayer->Get<engine::UiRect>()->sizeDelta.y = top;
}

void TowerUI::RefreshFloors() {
  for (const auto& [floorId, view] : floors) view->updateUI();
}

TowerUI::Progress TowerUI::GetProgress() const {
  Progress progress;
  for (const auto& [floorId, view] : floors) progress[floorId] = view->GetShipProgress();
  return progress;
}

void TowerUI::SetProgress(const Tamsel::SaveGame::DB::TowersTowerSuspendState& suspendState) {
  for (const auto& [floorId, view] : floors) {
    const auto stored = suspendState.FloorLookup().find(floorId);
    view->SetShipProgress(stored != suspendState.FloorLookup().end() ? stored->second.GetProgress()
                                                                     : std::vector<float>{});
  }
}

void TowerUI::SetScrolling(bool enabled) {
  if (scrollView) scrollView->vertical = enabled;
}

void TowerUI::claim() {
  if (tower == nullptr || constructionFloorId == 0 || services.saveGame == nullptr ||
      services.currency == nullptr) {
    return;
  }
  const game::TowerActionContext context{*services.saveGame, *services.currency, services.trackEvent,
                                         services.utcNow ? services.utcNow() : DateTime{}};
  game::ClaimFloor(context, *tower, constructionFloorId);
}

void TowerUI::OnUpdate() {
  if (tower == nullptr || services.saveGame == nullptr) return;
  const auto& towers = services.saveGame->Get<Towers>();
  if (constructionFloorId != 0 && constructionText && claimButton) {
    const double price = tower->GetFloor(constructionFloorId)->GetUpgradeCost(1);
    claimButton->SetState(services.currency != nullptr && price <= services.currency->Credits());
    constructionText->text = "Floor " + std::to_string(constructionFloorId) + " for " +
                             NumberFormatUtil::DoubleToFormatedString(price);
  } else if (constructionText) {
    constructionText->text = "";
  }
  if (roofText) {
    int fleet = 0;
    for (int32_t f = 1; f <= tower->FloorCount(); ++f) {
      const auto& stored = game::ShipHelper::StoredFloor(towers, tower->id, f);
      for (int32_t i = 0; i < tower->GetFloor(f)->MaxShipCount(); ++i) fleet += stored.HasBoughtShip(i);
    }
    const double income = incomeWatch.IncomePerSecond(tower, towers, TowerViewServices::Modifiers());
    roofText->text = "Fleet " + std::to_string(fleet) + "   " +
                     NumberFormatUtil::DoubleToFormatedString(income) + " /s";
  }
}

TowerUI& CreateTowerView(engine::GameObject& canvas) {
  auto& world = canvas.GetWorld();
  auto& root = world.Create("TowerUI", &canvas);
  root.Add<engine::UiRect>().SetStretch(0, 0, 0, 0);
  root.Add<engine::Image>(engine::Color{14, 20, 40, 255});  // the sky
  auto& view = root.Add<TowerUI>();
  auto& scroll = root.Add<engine::ScrollView>();
  // The tower's shaft runs the whole height behind its floors.
  auto& shaft = world.Create("Shaft", &root);
  shaft.Add<engine::UiRect>().SetStretch(60, 0, 60, 0);
  shaft.Add<engine::Image>(engine::Color{38, 46, 64, 255});
  view.scrollView = &scroll;

  auto& layer = world.Create("FloorLayer", &root);
  auto& layerRect = layer.Add<engine::UiRect>();
  layerRect.anchorMin = {0, 0};
  layerRect.anchorMax = {1, 0};
  layerRect.pivot = {0.5f, 0};
  scroll.SetContent(layer);
  view.floorLayer = &layer;

  auto& roof = kit::AddPanel(layer, "Roof", {0, 0}, {StackWidth, RoofHeight - 6}, {60, 70, 110, 255});
  auto& roofRect = *roof.Get<engine::UiRect>();
  roofRect.anchorMin = roofRect.anchorMax = roofRect.pivot = {0.5f, 0};
  view.roof = &roof;
  view.roofText = &kit::AddLabel(roof, "Fleet", "", {0, 0}, {480, 30}, 22);

  auto& construction =
      kit::AddPanel(layer, "ConstructionFloor", {0, 0}, {StackWidth, ConstructionHeight - 6}, {50, 56, 70, 255});
  auto& constructionRect = *construction.Get<engine::UiRect>();
  constructionRect.anchorMin = constructionRect.anchorMax = constructionRect.pivot = {0.5f, 0};
  view.constructionFloor = &construction;
  view.constructionText = &kit::AddLabel(construction, "Price", "", {-90, 0}, {300, 30}, 20);
  view.claimButton = &kit::AddButton(construction, TowerUI::ClaimButtonId, "Claim", {170, 0}, {140, 56});
  view.claimButton->Clicked.Connect([&view](StatefulButton&) { view.claim(); });
  return view;
}

}  // namespace varnok::ui
