/*
 * Shows one ship and turns its state machine into movement, effects, sounds and credits. Each
 * frame OnUpdate advances the `ship` member, pays out a delivery that has fallen due and then
 * places the body and flame. State changes come back through a hook to onStateChanged, which
 * exchanges the effects belonging to the state. Effects are borrowed from a pool and held by
 * instance id, with 0 for none, so they are looked up again before use. A ship taken with
 * TakeFlyingShip has no identity until SetBalancing, and rests until StartAnim or StartStaticAnim.
 */
#include "ui/tower/flying_ship_ui.h"

#include <algorithm>
#include <cmath>
#include <numbers>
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
#include "ui/tower/credits_fx_layer.h"
#include "ui/tower/hud_bars.h"
#include "ui/tower/hud_particles.h"
#include "ui/tower/tower_art.h"
#include "util/number_format.h"

namespace varnok::ui {
namespace {

const Logger log("FlyingShip-UI");

constexpr engine::Color ShipColor{150, 220, 255, 255};
constexpr engine::Color VipShipColor{255, 204, 72, 255};
// The colour of a normal ship at alpha 60 of 255, so a placeholder looks like a faint copy of the
// real one.
constexpr engine::Color PlaceholderColor{150, 220, 255, 60};
constexpr engine::Color JetOuter{255, 140, 40, 220};
constexpr engine::Color JetInner{255, 240, 160, 255};
constexpr engine::Vec2 ShipSize{64, 36};
constexpr engine::Vec2 JetSize{26, 14};
// From the ship's centre to the base of its flame, just inside the tail.
constexpr float JetOffset = -ShipSize.x / 2 + 4;
constexpr float TwoPi = 2 * std::numbers::pi_v<float>;
// How many coins fly to the credits display per delivery.
constexpr int DeliveryParticles = 4;

// A pooled effect placed under `parent`: its instance id, 0 where the scene has no pool.
uint64_t takeEffect(const engine::PoolTemplate& effect, engine::GameObject& parent) {
  auto* pools = PooledObjectManager::Instance();
  if (pools == nullptr) return 0;
  auto& object = pools->GetObject(effect);
  object.SetParent(&parent);
  return object.InstanceId();
}

// Returns the effect of instance id `effect` to its pool and forgets it.
void releaseEffect(const engine::World& world, uint64_t& effect) {
  if (effect == 0) return;
  // The id is set to 0 before the lookup, so it is forgotten even if the object is gone, and a
  // second release does nothing.
  auto* object = world.Find(std::exchange(effect, 0));
  auto* pools = PooledObjectManager::Instance();
  if (object != nullptr && pools != nullptr) pools->ReleaseObject(*object);
}

}  // namespace

void FlyingShipUI::OnCreate() {
  // The hooks have to be in place before the first state change, or the body, flame and effects
  // would not follow it.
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
  // Checked before the ship hears of the tap, so a tap the tutorial blocks doesn't even play the
  // refusal sound.
  if (!TutorialAllows()) return;
  if (auto* owner = ship.Get()) owner->onTap();
}

void FlyingShipUI::OnPooledInit() {
  Reset(services);
  answersTaps = true;
}

// Taps are turned off first, then Reset takes the ship off its round. A state change would only
// fade the progress bar out, so the bar is given back at once here, as is the highlight marker,
// which doesn't depend on the state.
void FlyingShipUI::OnPooledRelease() {
  answersTaps = false;
  Reset(services);
  releaseProgressBar();
  DisableHighlight();
  // The burst may have gone back to the pool by itself and be playing for another ship. It is
  // released only if SpawnBurst still finds it here, but the id is dropped either way.
  if (SpawnBurst() != nullptr) releaseEffect(GetWorld(), spawnBurst);
  spawnBurst = 0;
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
  // A disabled ship only takes the placeholder colour here; SetHoloMode doesn't enter its state
  // again.
  SetHoloMode(true);
}

void FlyingShipUI::SetBalancing(const balancing::TowerBalancing* towerBalancing, int32_t floor,
                                int32_t index) {
  tower = towerBalancing;
  floorId = floor;
  shipIdx = index;
  // Ship 1 of floor 3 becomes "ship_3_1". The button, the state messages and the click notice all
  // use this id.
  interfaceId = "ship_" + std::to_string(floor) + "_" + std::to_string(index);
  if (button) button->SetButtonId(interfaceId);
  const auto* floorBalancing = tower != nullptr ? tower->GetFloor(floor) : nullptr;
  const auto* model = floorBalancing != nullptr ? floorBalancing->GetShipConfig() : nullptr;
  // Without a ship model the lengths stay as they were, 0 after a Reset, and place() copes with
  // that.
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
  // A VIP ship belongs to no floor slot, so its figures come from the tower without `floorId` and
  // `shipIdx`. The last figure is fixed to true for it, while for other ships it tells whether
  // crew is assigned.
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
  // Compared before the mode is overwritten. The colour is set even without a change, so a new
  // `isVip` shows as well.
  const bool changed = placeholder != ship.HoloMode();
  ship.SetHoloMode(placeholder);
  const engine::Color color = placeholder ? PlaceholderColor : isVip ? VipShipColor : ShipColor;
  if (bodyImage) bodyImage->color = color;
  // The state is entered again so that it shows the new mode.
  if (changed && ship.ShipState() != State::Disabled) ship.SwitchState(ship.ShipState());
}

void FlyingShipUI::StartAnim() {
  // Starts only from Disabled, so a call during a round doesn't throw the ship back to its
  // beginning.
  if (ship.ShipState() == State::Disabled) ship.SwitchState(State::Hover);
}

void FlyingShipUI::StartStaticAnim() {
  if (ship.ShipState() == State::Disabled) ship.SwitchState(State::Static);
}

// A burst still playing starts again.
void FlyingShipUI::PlaySpawnAnim() {
  if (SpawnBurst() != nullptr) releaseEffect(GetWorld(), spawnBurst);
  spawnBurst = takeEffect(ShipSpawnBurst::PoolTemplate(), Object());
}

void FlyingShipUI::EnableHighlight() {
  // A second marker would overwrite the id of the first, which could then not be returned to the
  // pool.
  if (highlightMarker != 0) return;
  highlightMarker = takeEffect(ShipHighlightMarker::PoolTemplate(), Object());
  if (highlightMarker != 0) engine::EngineLog::Write(engine::LogType::Log, "Enable highlight!");
}

void FlyingShipUI::DisableHighlight() { releaseEffect(GetWorld(), highlightMarker); }

ShipTapIndicator* FlyingShipUI::TapIndicator() const {
  auto* indicator = tapIndicator != 0 ? GetWorld().Find(tapIndicator) : nullptr;
  return indicator != nullptr ? indicator->Get<ShipTapIndicator>() : nullptr;
}

// The burst returns itself to the pool when it has played, and may then play for another ship.
ShipSpawnBurst* FlyingShipUI::SpawnBurst() const {
  auto* object = spawnBurst != 0 ? GetWorld().Find(spawnBurst) : nullptr;
  // An id that still resolves is not enough: another parent means the burst plays elsewhere, and
  // an inactive object is not playing.
  if (object == nullptr || object->Parent() != &Object() || !object->ActiveSelf()) return nullptr;
  return object->Get<ShipSpawnBurst>();
}

// Takes the state as an argument because onStateChanged asks about the state being entered. Ships
// that unload by themselves need no tap, and a tap on a placeholder raises Clicked instead of
// starting an unloading.
bool FlyingShipUI::waitsForTap(State state) const {
  return state == State::Hover && !ship.IsAutoUnload() && !ship.HoloMode();
}

void FlyingShipUI::showTapIndicator() {
  auto* container = tapIndicatorContainer.Get();
  tapIndicator = takeEffect(ShipTapIndicator::PoolTemplate(), container != nullptr ? *container : Object());
  // In an outer container, such as the floor, the indicator is no child of the ship and has to be
  // told which rectangle to follow.
  if (auto* indicator = TapIndicator(); indicator != nullptr && container != nullptr) {
    indicator->follow = Object().Get<engine::UiRect>();
  }
}

// Runs for every allowed transition; a refused one leaves the ship exactly as it was shown.
void FlyingShipUI::onStateChanged(State, State next) {
  if (bodyImage) bodyImage->Object().SetActive(next != State::Disabled);
  const bool flying = next == State::FlyOut || next == State::FlyIn;
  if (auto* flame = jet.Get()) flame->Object().SetActive(flying);
  // At rest the ship sits on its dock, and an unloading starts with an empty bar.
  if (!flying && body) body->SetAnchoredPosition({});
  if (next == State::Unload) {
    showUnloadProgress();
  } else if (auto* bar = ProgressBar()) {
    // The bar stays in use until its fade has ended; the callback added in showUnloadProgress then
    // returns it.
    bar->FadeOut();
  }
  // Frame and indicator are released on each change and taken anew if needed, so entering Hover
  // twice doesn't leave two of them.
  releaseEffect(GetWorld(), highlightFrame);
  releaseEffect(GetWorld(), tapIndicator);
  if (waitsForTap(next)) {
    if (auto* under = underHull.Get()) highlightFrame = takeEffect(ShipHighlightFrame::PoolTemplate(), *under);
    showTapIndicator();
  }
  // A ship without identity stands at no dock of the tower.
  if (!interfaceId.empty()) {
    game::TowerScope::Publish(game::FlyingShipStateChangedMessage{interfaceId, next});
  }
}

void FlyingShipUI::OnUpdate() {
  // The payout comes before place(), so the frame drawn shows the state the ship is in after its
  // delivery.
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
  // The random source is asked only if there is a chance of extra loot; otherwise the roll is 1.
  const float roll = chance > 0 && services.roll ? services.roll() : 1.0f;
  const auto delivery = game::FlyingShip::DeliveryOf(
      ship.Credits(), isVip, modifiers.towerCreditsFactor, chance, roll,
      tower != nullptr ? tower->critBoostFactor : 1.0f);
  // Paid before and apart from the effects, so the credits arrive even where no layer can show
  // them.
  if (services.currency != nullptr) services.currency->AddCredits(delivery.amount);
  // The line is put together only if it will be logged. 17 significant digits are enough to tell
  // any two doubles apart.
  if (log.IsEnabled(LogSeverity::Debug)) {
    std::ostringstream line;
    line << interfaceId << " delivered " << std::setprecision(17) << delivery.amount << " credits";
    log.Debug(line.str());
  }
  if (auto* layer = HudFxLayer::Instance(); layer != nullptr && body && !services.floatingTextsOff) {
    layer->ShowCreditsFx(delivery.fx, body->ScreenRect().Center(),
                         "+" + NumberFormatUtil::DoubleToFormatedString(delivery.amount) +
                             (delivery.fx == game::FlyingShip::CreditsFXType::Crit ? "!" : ""));
  }
  if (auto* particles = HudParticleManager::Instance(); particles != nullptr && body) {
    particles->SpawnParticles({}, body->ScreenRect().Center(), DeliveryParticles, TopHudUI::CreditsId);
  }
  // Comes last, so that everything above reads the ship as it was when the delivery fell due.
  ship.FinishDelivery();
}

void FlyingShipUI::onTap() {
  if (!answersTaps) return;
  // The state is checked before the mode, so a placeholder outside Hover is refused too. In Hover
  // it only raises Clicked, which its dock passes on, while a real ship reports the click, plays
  // its sound and starts through Tap().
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

// Only a ship on its flight or its unloading has anything to move.
void FlyingShipUI::place() {
  const State state = ship.ShipState();
  if (state == State::Unload) {
    showUnloadProgress();
    return;
  }
  if (state != State::FlyOut && state != State::FlyIn) return;
  const float length = state == State::FlyOut ? ship.FlyOutLength() : ship.FlyInLength();
  float out = 0;
  // A clip of length 0 is not divided by and leaves the ship at its dock. With a length of 2 and a
  // clip time of 0.5, `out` is 0.25 on the way out and 0.75 on the way in, so both flights use the
  // same path.
  if (length > 0) {
    out = std::clamp(ship.ClipTime() / length, 0.0f, 1.0f);
    if (state == State::FlyIn) out = 1 - out;
  }
  const float x = out * FlightDistance;
  if (body) body->SetAnchoredPosition({x, 0});
  if (auto* flame = jet.Get()) {
    // A flame never burns evenly: two waves of unrelated periods.
    const float t = ship.ClipTime();
    // The weights add up to 1, so the wave stays within -1 and 1. The flame's length then varies
    // between 0.65 and 1.35 and its height between 0.88 and 1.12.
    const float wave = 0.7f * std::sin(TwoPi * 9 * t) + 0.3f * std::sin(TwoPi * 20.7f * t + 1.3f);
    // The flame is a child of the root, not of the body, so it must be moved by the same `x` to
    // stay at the tail.
    flame->SetAnchoredPosition({x + JetOffset, 0});
    flame->SetScale({1 + 0.35f * wave, 1 + 0.12f * wave});
  }
}

ShipProgressBar* FlyingShipUI::ProgressBar() const {
  auto* object = progressBar != 0 ? GetWorld().Find(progressBar) : nullptr;
  // An inactive bar counts as none, so showUnloadProgress takes a fresh one.
  return object != nullptr && object->ActiveSelf() ? object->Get<ShipProgressBar>() : nullptr;
}

// The first frame of an unloading takes a bar and fades it in; a bar still fading out from the
// last unloading fades back in from where it is.
void FlyingShipUI::showUnloadProgress() {
  auto* bar = ProgressBar();
  if (bar == nullptr) {
    auto* container = progressBarContainer.Get();
    progressBar = takeEffect(ShipProgressBar::PoolTemplate(), container != nullptr ? *container : Object());
    bar = ProgressBar();
    // Where the scene has no pool the ship unloads without a bar.
    if (bar == nullptr) return;
    bar->SetSize(progressBarSize);
    // Once faded out, the bar goes back to the pool and its id is cleared, ready for the next
    // unloading.
    bar->fadeOutCallbacks.Add([this] { releaseProgressBar(); });
    bar->FadeIn();
  } else if (bar->FadingOut()) {
    bar->FadeIn();
  }
  bar->SetProgress(ship.UnloadFraction());
}

void FlyingShipUI::releaseProgressBar() { releaseEffect(GetWorld(), progressBar); }

// Children are drawn in the order they are created: the frame under the hull, then the flame, then
// the body over both.
FlyingShipUI& FlyingShipUI::build(engine::GameObject& root) {
  auto& world = root.GetWorld();
  root.Add<engine::UiRect>().SetAnchored({0.5f, 0.5f}, {0, 0}, ShipSize);
  auto& ship = root.Add<FlyingShipUI>();
  ship.acceptedTapSound = {sounds::Tap, 0.8f};
  ship.refusedTapSound = {sounds::Refused, 0.6f};

  // An object without components costs a frame nothing; the pooled frame goes into it.
  ship.underHull = &world.Create("UnderHull", &root);

  auto& flame = art::AddShape(root, "Jet", {0.5f, 0.5f}, {JetOffset, 0}, JetSize, JetOuter, 0, "circle");
  auto* flameRect = flame.Object().Get<engine::UiRect>();
  // The pivot on the right edge keeps the flame's base at the tail while place() scales it, so it
  // grows and shrinks backwards.
  flameRect->SetPivot({1, 0.5f});
  art::AddShape(flame.Object(), "Core", {1, 0.5f}, {0, 0}, JetSize * 0.55f, JetInner, 0, "circle");
  flame.Object().SetActive(false);
  ship.jet = flameRect;

  auto& bodyObject = world.Create("Body", &root);
  auto& bodyRect = bodyObject.Add<engine::UiRect>();
  bodyRect.SetAnchored({0.5f, 0.5f}, {0, 0}, ShipSize);
  auto& image = bodyObject.Add<engine::Image>(PlaceholderColor);
  image.sprite = "ship";
  // The button sits on the body, so the area to tap moves with the ship in flight.
  auto& button = bodyObject.Add<ShipButton>();
  button.canvasRenderer = &image;
  button.ship = &ship;
  ship.body = &bodyRect;
  ship.bodyImage = &image;
  ship.button = &button;

  // The unloading's bar hangs below the ship.
  auto& barSlot = world.Create("ProgressBarSlot", &root);
  // The slot has no size of its own; the bar is sized from `progressBarSize` when it is taken.
  barSlot.Add<engine::UiRect>().SetAnchored({0.5f, 0}, {0, -8}, {0, 0});
  ship.progressBarContainer = &barSlot;
  return ship;
}

const engine::PoolTemplate& FlyingShipUI::PoolTemplate() {
  // Built on first use, and every later call returns the same template.
  static const engine::PoolTemplate ships{"FlyingShipUI", "Ship",
                                          [](engine::GameObject& root) { build(root); }};
  return ships;
}

FlyingShipUI& TakeFlyingShip(engine::GameObject& parent, const TowerViewServices& services) {
  auto* pools = PooledObjectManager::Instance();
  if (pools == nullptr) {
    FlyingShipUI& ship = FlyingShipUI::build(parent.GetWorld().Create("Ship", &parent));
    ship.services = services;
    // No pool makes this call for a ship built here, and without it the ship would ignore taps.
    // The services are set first because OnPooledInit resets the ship with the ones it holds.
    ship.OnPooledInit();
    return ship;
  }
  engine::GameObject& object = pools->GetObject(FlyingShipUI::PoolTemplate());
  object.SetParent(&parent);
  auto& ship = *object.Get<FlyingShipUI>();
  // Clears what is left of an earlier use and hands over the caller's services.
  ship.Reset(services);
  return ship;
}

}  // namespace varnok::ui
