#include "ui/tower/flying_ship_ui.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

#include "engine/core/engine_log.h"
#include "engine/core/logger.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/ships/ship_helper.h"
#include "game/tower/tower_messages.h"
#include "ui/game_sounds.h"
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
constexpr engine::Color JetOuter{255, 140, 40, 220};
constexpr engine::Color JetInner{255, 240, 160, 255};
constexpr engine::Color FrameEdge{255, 204, 72, 230};
constexpr engine::Color FrameGlow{255, 204, 72, 50};
constexpr engine::Vec2 ShipSize{64, 36};
constexpr engine::Vec2 JetSize{26, 14};
// From the ship's centre to the base of its flame, just inside the tail.
constexpr float JetOffset = -ShipSize.x / 2 + 4;
constexpr engine::Vec2 FrameSize{80, 50};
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

void ShipButton::EnableHighlight() {
  if (auto* owner = ship.Get()) owner->EnableHighlight();
}

void ShipButton::DisableHighlight() {
  if (auto* owner = ship.Get()) owner->DisableHighlight();
}

void ShipButton::HandleTap() {
  if (!TutorialAllows()) return;
  if (auto* owner = ship.Get()) owner->onTap();
}

void FlyingShipUI::OnPooledInit() {
  Reset(services);
  answersTaps = true;
}

void FlyingShipUI::OnPooledRelease() {
  answersTaps = false;
  Reset(services);
  DisableHighlight();
  if (auto* burst = spawnBurst.Get()) burst->Stop();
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
  tapIndicatorContainer = nullptr;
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
  // The state is entered again so that it shows the new mode.
  if (changed && ship.ShipState() != State::Disabled) ship.SwitchState(ship.ShipState());
}

void FlyingShipUI::StartAnim() {
  if (ship.ShipState() == State::Disabled) ship.SwitchState(State::Hover);
}

void FlyingShipUI::StartStaticAnim() {
  if (ship.ShipState() == State::Disabled) ship.SwitchState(State::Static);
}

void FlyingShipUI::PlaySpawnAnim() {
  if (auto* burst = spawnBurst.Get()) burst->Play();
}

void FlyingShipUI::EnableHighlight() {
  if (highlightMarker != 0) return;
  auto* pools = PooledObjectManager::Instance();
  if (pools == nullptr) return;
  auto& marker = pools->GetObject(ShipHighlightMarker::PoolTemplate());
  marker.SetParent(&Object());
  highlightMarker = marker.InstanceId();
  engine::EngineLog::Write(engine::LogType::Log, "Enable highlight!");
}

void FlyingShipUI::DisableHighlight() {
  if (highlightMarker == 0) return;
  auto* marker = GetWorld().Find(std::exchange(highlightMarker, 0));
  auto* pools = PooledObjectManager::Instance();
  if (marker != nullptr && pools != nullptr) pools->ReleaseObject(*marker);
}

ShipTapIndicator* FlyingShipUI::TapIndicator() const {
  auto* indicator = tapIndicator != 0 ? GetWorld().Find(tapIndicator) : nullptr;
  return indicator != nullptr ? indicator->Get<ShipTapIndicator>() : nullptr;
}

bool FlyingShipUI::waitsForTap(State state) const {
  return state == State::Hover && !ship.IsAutoUnload() && !ship.HoloMode();
}

void FlyingShipUI::showTapIndicator() {
  auto* pools = PooledObjectManager::Instance();
  if (pools == nullptr) return;
  auto& object = pools->GetObject(ShipTapIndicator::PoolTemplate());
  auto* container = tapIndicatorContainer.Get();
  object.SetParent(container != nullptr ? container : &Object());
  if (container != nullptr) object.Get<ShipTapIndicator>()->follow = Object().Get<engine::UiRect>();
  tapIndicator = object.InstanceId();
}

void FlyingShipUI::releaseTapIndicator() {
  if (tapIndicator == 0) return;
  auto* indicator = GetWorld().Find(std::exchange(tapIndicator, 0));
  auto* pools = PooledObjectManager::Instance();
  if (indicator != nullptr && pools != nullptr) pools->ReleaseObject(*indicator);
}

// Runs for every allowed transition; a refused one leaves the ship exactly as it was shown.
void FlyingShipUI::onStateChanged(State, State next) {
  if (bodyImage) bodyImage->Object().SetActive(next != State::Disabled);
  if (auto* flame = jet.Get()) flame->SetActive(next == State::FlyOut || next == State::FlyIn);
  if (auto* frame = highlightFrame.Get()) frame->SetActive(waitsForTap(next));
  releaseTapIndicator();
  if (waitsForTap(next)) showTapIndicator();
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
  if (!answersTaps) return;
  if (ship.ShipState() != State::Hover) {
    MenuSoundSource::Play(refusedTapSound);
    return;
  }
  if (ship.HoloMode()) {
    Clicked.Emit(*this);
    return;
  }
  UIManager::Instance().NotifyButtonClicked(interfaceId);
  MenuSoundSource::Play(acceptedTapSound);
  ship.Tap();
}

void FlyingShipUI::place() {
  float out = 0;
  if (ship.ShipState() == State::FlyOut && ship.FlyOutLength() > 0) {
    out = ship.ClipTime() / ship.FlyOutLength();
  } else if (ship.ShipState() == State::FlyIn && ship.FlyInLength() > 0) {
    out = 1 - ship.ClipTime() / ship.FlyInLength();
  }
  const float x = std::clamp(out, 0.0f, 1.0f) * FlightDistance;
  if (body) body->anchoredPosition = {x, 0};
  if (auto* flame = jet.Get(); flame != nullptr && flame->ActiveSelf()) {
    flame->Get<engine::UiRect>()->anchoredPosition = {x + JetOffset, 0};
  }
  if (progressBar) {
    progressBar->Object().Get<engine::UiRect>()->sizeDelta.x = BarWidth * ship.UnloadFraction();
  }
}

FlyingShipUI& FlyingShipUI::build(engine::GameObject& root) {
  auto& world = root.GetWorld();
  root.Add<engine::UiRect>().SetAnchored({0.5f, 0.5f}, {0, 0}, ShipSize);
  auto& ship = root.Add<FlyingShipUI>();
  ship.acceptedTapSound = {sounds::Tap, 0.8f};
  ship.refusedTapSound = {sounds::Refused, 0.6f};

  // Drawn under the hull: a gold edge around the glow of the bay.
  auto& frame = art::AddShape(root, "HighlightFrame", {0.5f, 0.5f}, {0, 0}, FrameSize, FrameEdge, 12);
  art::AddShape(frame.Object(), "Inner", {0.5f, 0.5f}, {0, 0}, FrameSize - engine::Vec2{6, 6}, art::FloorBay, 9);
  art::AddShape(frame.Object(), "Glow", {0.5f, 0.5f}, {0, 0}, FrameSize - engine::Vec2{6, 6}, FrameGlow, 9);
  auto& framePulse = frame.Object().Add<PulseEffect>();
  framePulse.amplitude = {0.05f, 0.08f};
  framePulse.frequency = 1.1f;
  frame.Object().SetActive(false);
  ship.highlightFrame = &frame.Object();

  auto& flame = art::AddShape(root, "Jet", {0.5f, 0.5f}, {JetOffset, 0}, JetSize, JetOuter, 0, "circle");
  flame.Object().Get<engine::UiRect>()->pivot = {1, 0.5f};
  art::AddShape(flame.Object(), "Core", {1, 0.5f}, {0, 0}, JetSize * 0.55f, JetInner, 0, "circle");
  auto& flicker = flame.Object().Add<PulseEffect>();
  flicker.amplitude = {0.35f, 0.12f};
  flicker.frequency = 9;
  flicker.flicker = true;
  flame.Object().SetActive(false);
  ship.jet = &flame.Object();

  auto& bodyObject = world.Create("Body", &root);
  auto& bodyRect = bodyObject.Add<engine::UiRect>();
  bodyRect.SetAnchored({0.5f, 0.5f}, {0, 0}, ShipSize);
  auto& image = bodyObject.Add<engine::Image>(PlaceholderColor);
  image.sprite = "ship";
  auto& button = bodyObject.Add<ShipButton>();
  button.canvasRenderer = &image;
  button.ship = &ship;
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
  ship.spawnBurst = &AddShipSpawnBurst(root);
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
