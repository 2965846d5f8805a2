#include "ui/tower/flying_ship_ui.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

#include "engine/core/logger.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/ships/ship_helper.h"
#include "game/tower/tower_messages.h"
#include "ui/pooled_object_manager.h"
#include "ui/screen_kit.h"
#include "ui/tower/hud_bars.h"
#include "ui/tower/hud_particles.h"
#include "ui/tower/tower_art.h"
#include "util/number_format.h"

namespace varnok::ui {
namespace {

const Logger log("FlyingShip-UI");

constexpr engine::Color ShipColor{150, 220, 255, 255};
constexpr engine::Color VipShipColor{255, 204, 72, 255};
constexpr engine::Color PlaceholderColor{150, 220, 255, 60};
constexpr engine::Color BarColor{110, 230, 120, 255};
constexpr engine::Color BarTrack{10, 14, 30, 200};
constexpr engine::Vec2 ShipSize{64, 36};
constexpr float BarWidth = 56;
// How many coins fly to the credits display per delivery.
constexpr int DeliveryParticles = 4;

}  // namespace

void FlyingShipUI::OnCreate() {
  ship.stateChanged = [this](State previous, State next) { onStateChanged(previous, next); };
  ship.refused = [](State current, State next) {
    log.Warn(std::string("Not allowed state transition: ") + game::FlyingShip::StateName(current) +
             " -> " + game::FlyingShip::StateName(next));
  };
}

void FlyingShipUI::OnPooledInit() {
  Reset(services);
  if (tapConnection == 0 && button) {
    tapConnection = button->Clicked.Connect([this](StatefulButton&) { onTap(); });
  }
}

void FlyingShipUI::OnPooledRelease() {
  if (tapConnection != 0 && button) button->Clicked.Disconnect(tapConnection);
  tapConnection = 0;
  Reset(services);
  if (button) button->SetButtonId("");
}

void FlyingShipUI::Reset(const TowerViewServices& viewServices) {
  services = viewServices;
  // Off the round first, while the old id still names the ship leaving: a placeholder entering
  // its old state again would be refused.
  ship.SwitchState(State::Disabled);
  tower = nullptr;
  floorId = -1;
  shipIdx = -1;
  isVip = false;
  interfaceId.clear();
  ship.SetFigures(0, 0, false);
  ship.SetClipLengths(0, 0);
  SetHoloMode(true);
}

void FlyingShipUI::SetBalancing(const balancing::TowerBalancing* towerBalancing, int32_t floor,
                                int32_t index) {
  tower = towerBalancing;
  floorId = floor;
  shipIdx = index;
  interfaceId = "ship_" + std::to_string(floor) + "_" + std::to_string(index);
  if (button) button->SetButtonId(interfaceId);
  const auto* floorBalancing = tower != nullptr ? tower->GetFloor(floor) : nullptr;
  const auto* model = floorBalancing != nullptr ? floorBalancing->GetShipConfig() : nullptr;
  if (model != nullptr) ship.SetClipLengths(model->flyInLength, model->flyOutLength);
  UpdateUI();
}

void FlyingShipUI::UpdateUI() {
  if (tower == nullptr || services.saveGame == nullptr) {
    ship.SetFigures(0, 0, false);
    return;
  }
  const auto& towers = services.saveGame->Get<Tamsel::SaveGame::DB::Towers>();
  const game::EarningModifiers modifiers = TowerViewServices::Modifiers();
  using game::ShipHelper;
  if (isVip) {
    ship.SetFigures(ShipHelper::GetVipShipIncome(*tower, towers, modifiers),
                    static_cast<float>(ShipHelper::GetVipShipDuration(*tower)), true);
    return;
  }
  ship.SetFigures(ShipHelper::GetShipIncome(*tower, towers, floorId, shipIdx, modifiers),
                  static_cast<float>(ShipHelper::GetShipDuration(*tower, towers, floorId, shipIdx, modifiers)),
                  ShipHelper::StoredFloor(towers, tower->id, floorId).HasAssignedCrewMember(shipIdx));
}

void FlyingShipUI::SetHoloMode(bool placeholder) {
  const bool changed = placeholder != ship.HoloMode();
  ship.SetHoloMode(placeholder);
  const engine::Color color = placeholder ? PlaceholderColor : isVip ? VipShipColor : ShipColor;
  if (bodyImage) bodyImage->color = color;
  if (button) button->SetImages({"ship", color}, {"ship", color});
  // The state is entered again so that it shows the new mode.
  if (changed && ship.ShipState() != State::Disabled) ship.SwitchState(ship.ShipState());
}

void FlyingShipUI::StartAnim() {
  if (ship.ShipState() == State::Disabled) ship.SwitchState(State::Hover);
}

void FlyingShipUI::StartStaticAnim() {
  if (ship.ShipState() == State::Disabled) ship.SwitchState(State::Static);
}

void FlyingShipUI::onStateChanged(State, State next) {
  if (bodyImage) bodyImage->Object().SetActive(next != State::Disabled);
  if (progressBar) progressBar->Object().Parent()->SetActive(next == State::Unload);
  // A ship without identity stands at no dock of the tower.
  if (!interfaceId.empty()) {
    game::TowerScope::Publish(game::FlyingShipStateChangedMessage{interfaceId, next});
  }
}

void FlyingShipUI::OnUpdate() {
  if (ship.Update(static_cast<float>(GetWorld().Time().deltaTime))) deliver();
  place();
}

void FlyingShipUI::deliver() {
  const game::EarningModifiers modifiers = TowerViewServices::Modifiers();
  float chance = 0;
  if (tower != nullptr && services.saveGame != nullptr) {
    chance = modifiers.PerksOf(services.saveGame->Get<Tamsel::SaveGame::DB::Towers>(), tower->id,
                               floorId, shipIdx)
                 .extraLootChance;
  }
  const float roll = chance > 0 && services.roll ? services.roll() : 1.0f;
  const auto delivery = game::FlyingShip::DeliveryOf(
      ship.Credits(), isVip, modifiers.towerCreditsFactor, chance, roll,
      tower != nullptr ? tower->critBoostFactor : 1.0f);
  if (services.currency != nullptr) services.currency->AddCredits(delivery.amount);
  if (log.IsEnabled(LogSeverity::Debug)) {
    std::ostringstream line;
    line << interfaceId << " delivered " << std::setprecision(17) << delivery.amount << " credits";
    log.Debug(line.str());
  }
  if (creditsText && !services.floatingTextsOff) {
    creditsText->PlayAnim("+" + NumberFormatUtil::DoubleToFormatedString(delivery.amount) +
                          (delivery.fx == game::FlyingShip::CreditsFXType::Crit ? "!" : ""));
  }
  if (auto* particles = HudParticleManager::Instance(); particles != nullptr && body) {
    particles->SpawnParticles({}, body->ScreenRect().Center(), DeliveryParticles, TopHudUI::CreditsId);
  }
  ship.FinishDelivery();
}

void FlyingShipUI::onTap() {
  if (ship.ShipState() != State::Hover) return;
  if (ship.HoloMode()) {
    Clicked.Emit(*this);
    return;
  }
  ship.Tap();
}

void FlyingShipUI::place() {
  float out = 0;
  if (ship.ShipState() == State::FlyOut && ship.FlyOutLength() > 0) {
    out = ship.ClipTime() / ship.FlyOutLength();
  } else if (ship.ShipState() == State::FlyIn && ship.FlyInLength() > 0) {
    out = 1 - ship.ClipTime() / ship.FlyInLength();
  }
  if (body) body->anchoredPosition = {std::clamp(out, 0.0f, 1.0f) * FlightDistance, 0};
  if (progressBar) {
    progressBar->Object().Get<engine::UiRect>()->sizeDelta.x = BarWidth * ship.UnloadFraction();
  }
}

FlyingShipUI& FlyingShipUI::build(engine::GameObject& root) {
  auto& world = root.GetWorld();
  root.Add<engine::UiRect>().SetAnchored({0.5f, 0.5f}, {0, 0}, ShipSize);
  auto& ship = root.Add<FlyingShipUI>();

  auto& bodyObject = world.Create("Body", &root);
  auto& bodyRect = bodyObject.Add<engine::UiRect>();
  bodyRect.SetAnchored({0.5f, 0.5f}, {0, 0}, ShipSize);
  auto& image = bodyObject.Add<engine::Image>(PlaceholderColor);
  image.sprite = "ship";
  auto& button = bodyObject.Add<StatefulButton>();
  button.canvasRenderer = &image;
  ship.body = &bodyRect;
  ship.bodyImage = &image;
  ship.button = &button;

  auto& barObject = world.Create("ProgressBar", &root);
  barObject.Add<engine::UiRect>().SetAnchored({0.5f, 0}, {0, -8}, {BarWidth + 4, 10});
  barObject.Add<engine::Image>(BarTrack, 5).raycastTarget = false;
  auto& fillObject = world.Create("Fill", &barObject);
  auto& fillRect = fillObject.Add<engine::UiRect>();
  fillRect.SetAnchored({0, 0.5f}, {2, 0}, {0, 6});
  ship.progressBar = &fillObject.Add<engine::Image>(BarColor, 3);
  ship.progressBar->raycastTarget = false;
  barObject.SetActive(false);

  auto& label = art::AddText(root, "Credits", "", {0.5f, 0.5f}, {0, -26}, {140, 26}, 20, art::Gold,
                             engine::TextAlign::Center);
  auto& flyingText = label.Object().Add<FlyingTextUI>();
  flyingText.label = &label;
  flyingText.rect = label.Object().Get<engine::UiRect>();
  label.Object().SetActive(false);
  ship.creditsText = &flyingText;
  return ship;
}

const engine::PoolTemplate& FlyingShipUI::PoolTemplate() {
  static const engine::PoolTemplate ships{"FlyingShipUI", "Ship",
                                          [](engine::GameObject& root) { build(root); }};
  return ships;
}

FlyingShipUI& TakeFlyingShip(engine::GameObject& parent, const TowerViewServices& services) {
  auto* pools = PooledObjectManager::Instance();
  if (pools == nullptr) {
    FlyingShipUI& ship = FlyingShipUI::build(parent.GetWorld().Create("Ship", &parent));
    ship.services = services;
    ship.OnPooledInit();
    return ship;
  }
  engine::GameObject& object = pools->GetObject(FlyingShipUI::PoolTemplate());
  object.SetParent(&parent);
  auto& ship = *object.Get<FlyingShipUI>();
  ship.Reset(services);
  return ship;
}

}  // namespace varnok::ui
