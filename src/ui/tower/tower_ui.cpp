/*
 * Builds the tower's scrolling view and keeps it in step with the save game. CreateTowerView makes
 * the static parts and wires them into TowerUI; InitWithBalancing then supplies the data, listens
 * for floor messages and fills the stack. Claim and research messages lead to updateFloorUI, which
 * adds missing floor views and has placeStack lay out all parts from the roof down, while an
 * upgrade only refreshes the roof sign. What no message announces, such as prices, income, the VIP
 * floor and the viewport's height, is polled in OnUpdate.
 */
#include "ui/tower/tower_ui.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "game/ships/ship_helper.h"
#include "game/tower/economy/tower_actions.h"
#include "ui/screen_kit.h"
#include "engine/ui/alpha_group.h"
#include "ui/tower/credits_fx_layer.h"
#include "ui/tower/effect_widgets.h"
#include "ui/tower/hud_particles.h"
#include "ui/tower/tower_art.h"
#include "util/number_format.h"

namespace varnok::ui {
namespace {

using Tamsel::SaveGame::DB::Towers;

constexpr float StackWidth = FloorUI::Width;
// The room each part takes in placeStack. The boost, construction and VIP parts are built 4 or 6
// units shorter than this, which leaves a gap below them, so change a height here and not in a
// builder.
constexpr float RoofHeight = 130;
constexpr float BoostFloorHeight = 64;
constexpr float ConstructionHeight = 136;
constexpr float VipFloorHeight = 120;
constexpr float BasementHeight = 84;

// The object needs a UiRect; its horizontal offset is reset to 0. Heights count downwards from the
// layer's top edge.
void placeAt(engine::GameObject& object, float top) {
  object.Get<engine::UiRect>()->SetAnchoredPosition({0, top});
}

// A part of the stack: centred, hanging from its top edge.
engine::GameObject& stackPart(engine::GameObject& layer, const std::string& name, float height,
                              engine::Color color, float width = StackWidth) {
  auto& part = layer.GetWorld().Create(name, &layer);
  part.Add<engine::UiRect>().SetAnchored({0.5f, 0}, {0, 0}, {width, height});
  part.Add<engine::Image>(color, 10).raycastTarget = false;
  return part;
}

}  // namespace

std::optional<long> BotFloorUI::SpeedPercent(float shipSpeedFactor) {
  // Only a negative factor is a boost to show: -0.25 gives -25, while 0, a positive factor and NaN
  // give nothing.
  if (!(shipSpeedFactor < 0)) return std::nullopt;
  return std::lround(shipSpeedFactor * 100);
}

std::optional<long> BotFloorUI::CreditsFactor(float creditsFactor) {
  // A factor of 1 changes nothing and is not shown; 2.4 is shown as 2. The negated comparison also
  // turns NaN away.
  if (!(creditsFactor > 1)) return std::nullopt;
  return std::lround(creditsFactor);
}

void BotFloorUI::Init(const TowerViewServices& viewServices) { services = viewServices; }

void BotFloorUI::OpenInventory() {
  if (services.openInventory) services.openInventory();
}

// Modifiers are read afresh in every frame, so a boost that starts or runs out shows without a
// message. The boost panel and the idle label exclude each other: either figure alone is enough to
// bring up the panel, and only the label with a value stays active in it.
void BotFloorUI::OnUpdate() {
  const auto modifiers = TowerViewServices::Modifiers();
  const auto speed = SpeedPercent(modifiers.globalShipSpeed);
  const auto factor = CreditsFactor(modifiers.towerCreditsFactor);
  if (speedLabel) {
    if (speed) speedLabel->SetText(static_cast<int>(*speed));
    speedLabel->Object().SetActive(speed.has_value());
  }
  if (factorLabel) {
    if (factor) factorLabel->SetText(static_cast<int>(*factor));
    factorLabel->Object().SetActive(factor.has_value());
  }
  const bool shown = speed || factor;
  if (auto* panel = boostPanel.Get()) panel->SetActive(shown);
  if (idleLabel) idleLabel->Object().SetActive(!shown);
  if (shown && timerLabel) {
    const BoostTimerFigures timer = services.boostTimer ? services.boostTimer() : BoostTimerFigures{};
    // With no timed boost running the boost has no end to count down to, so a fixed text takes the
    // place of the time.
    timerLabel->text = timer.timedBoostRunning ? NumberFormatUtil::TimespanToShortFormatedString(timer.remaining)
                                               : art::loca::Localized(PermanentBoostKey);
  }
}

void TowerUI::InitWithBalancing(const balancing::TowerBalancing* towerBalancing,
                                const TowerViewServices& viewServices) {
  tower = towerBalancing;
  services = viewServices;
  // The listeners are added only while no bus is held, so a second call with new data does not
  // register them twice. If no scope exists yet, a later call tries again.
  if (bus == nullptr && game::TowerScope::Current() != nullptr) {
    bus = &game::TowerScope::Current()->Bus();
    bus->AddListener(claimListener);
    bus->AddListener(researchListener);
    bus->AddListener(upgradeListener);
  }
  if (boostFloor) boostFloor->Init(services);
  if (topHud) topHud->Init(services);
  if (bottomHud) bottomHud->Init(services);
  // Comes last because it needs both tower and services, and the floor views it creates are given
  // those services.
  updateFloorUI();
}

void TowerUI::OnDestroy() {
  // The bus belongs to the scope, which may have ended before this view. Only the addresses are
  // compared, and the listeners are removed only when the current scope still has the same bus; a
  // bus that is gone is never touched.
  if (bus != nullptr && game::TowerScope::Current() != nullptr &&
      &game::TowerScope::Current()->Bus() == bus) {
    bus->RemoveListener(claimListener);
    bus->RemoveListener(researchListener);
    bus->RemoveListener(upgradeListener);
  }
}

void TowerUI::onFloorChanged(const game::FloorClaimMessage& message) {
  if (tower != nullptr && message.towerId == tower->id) updateFloorUI();
}

void TowerUI::onFloorResearched(const game::FloorResearchMessage& message) {
  if (tower != nullptr && message.towerId == tower->id) updateFloorUI();
}

void TowerUI::onFloorUpgraded(const game::FloorUpgradeMessage& message) {
  // An upgrade opens no floor, so the stack stays as it is and only the fleet count is written
  // again.
  if (tower != nullptr && message.towerId == tower->id) refreshRoof();
}

// Counts up from floor 1 and stops at the first floor that has neither a level nor full research.
// With floors 1 to 3 built, 4 fully researched and 5 untouched the answer is 4, whatever the state
// of floor 6. Returns 0 without data or when floor 1 is not open.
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

bool TowerUI::vipFloorWanted() const {
  return services.vipFloorActive ? services.vipFloorActive() : false;
}

// Brings the stack in line with the save game and can be called any number of times: floors that
// already have a view are skipped. With 3 of 10 floors open it offers floor 4; with all 10 open
// the offer is 0, which ClaimOfferedFloor and OnUpdate take as nothing to build.
void TowerUI::updateFloorUI() {
  if (tower == nullptr || !floorLayer || services.saveGame == nullptr) return;
  const int32_t highest = HighestOpenFloor();
  const bool constructing = highest < tower->FloorCount();
  const int32_t offered = constructing ? highest + 1 : 0;
  // The construction floor stays in the stack; with every floor open only its offer goes.
  if (auto* panel = claimPanel.Get()) panel->SetActive(constructing);
  if (offered != constructionFloorId) {
    constructionFloorId = offered;
    if (claimButton && constructing) claimButton->SetButtonId(std::to_string(constructionFloorId));
  }
  if (constructionTitle) {
    if (constructing) constructionTitle->SetText(offered);
    constructionTitle->Object().SetActive(constructing);
  }
  if (auto* complete = completeText.Get()) complete->SetActive(!constructing);
  showVipFloor(vipFloorWanted());
  const auto& towers = services.saveGame->Get<Towers>();
  bool keepCreditsOnTop = false;
  for (int32_t f = highest; f >= 1; --f) {
    // An open floor may be researched but not yet claimed; it gets its view only after the claim.
    if (!game::ShipHelper::StoredFloor(towers, tower->id, f).IsClaimed()) continue;
    if (floors.contains(f)) continue;
    FloorUI& view = CreateFloorView(*floorLayer.Get(), "Floor_" + std::to_string(f));
    floors.emplace(f, &view);
    view.Init(f, tower, services);
    keepCreditsOnTop = true;
  }
  // The credits effects stay above every floor, also above those made just now.
  if (auto* credits = creditsLayer.Get(); credits != nullptr && keepCreditsOnTop) {
    // Taking the layer off its parent and putting it back moves it behind the new floors in the
    // child order. This is needed only when a floor was added.
    credits->SetParent(nullptr);
    credits->SetParent(floorLayer.Get());
  }
  placedForHeight = -1;
  placeStack();
  refreshRoof();
}

// The VIP floor's ship earns only while the floor is shown: a hidden object runs no frames.
void TowerUI::showVipFloor(bool shown) {
  // Set even when there is no floor object, since OnUpdate compares it with vipFloorWanted and
  // would otherwise rebuild in every frame.
  vipShown = shown;
  auto* floor = vipFloor.Get();
  if (floor == nullptr) return;
  floor->SetActive(shown);
  // The dock and its ship are made on the first showing and kept from then on; hiding the floor
  // only deactivates them.
  if (!shown || vipShip != nullptr) return;
  auto& dock = floor->GetWorld().Create("Dock", floor);
  dock.Add<engine::UiRect>().SetAnchored({0, 0.5f}, {260, 0}, {72, 60});
  art::AddShape(dock, "Pad", {0.5f, 1}, {0, -2}, {64, 8}, art::Slab, 4);
  vipShip = &TakeFlyingShip(dock, services);
  vipShip->SetVip(true);
  vipShip->SetBalancing(tower, 0, 0);
  vipShip->SetHoloMode(false);
  vipShip->StartAnim();
}

// Lays out the stack in one pass, with top as the running edge. Roof, boost floor, construction
// floor and basement have to be set already, as the builders do. The VIP floor takes room only
// while shown, and the sum in stackHeight must list the same parts as the steps below.
void TowerUI::placeStack() {
  if (tower == nullptr || !floorLayer) return;
  const auto* viewport = Object().Get<engine::UiRect>();
  const float viewportHeight = viewport != nullptr ? viewport->LocalRect().height : 0;
  const float stackHeight = RoofHeight + BoostFloorHeight + ConstructionHeight +
                            (vipShown ? VipFloorHeight : 0) +
                            FloorUI::Height * static_cast<float>(floors.size()) + BasementHeight + BottomOffset;
  // A short tower is pushed down to stand at the bottom: in a viewport of 900 a stack of 700
  // starts at 200. A taller one starts at 0 and scrolls.
  float top = std::max(0.0f, viewportHeight - stackHeight);
  const float shaftTop = top + RoofHeight;
  // A view at the ground stays there as the tower grows (and the view opens there); a player
  // looking higher up keeps the floors in view.
  const bool atGround = !scrollView || scrollView->Offset().y >= scrollView->MaxOffset().y - 1;
  placeAt(*roof.Get(), top);
  top += RoofHeight;
  placeAt(boostFloor->Object(), top);
  top += BoostFloorHeight;
  placeAt(*constructionFloor.Get(), top);
  top += ConstructionHeight;
  if (vipShown) {
    placeAt(*vipFloor.Get(), top);
    top += VipFloorHeight;
  }
  // Walked backwards so that higher floors hang above lower ones: of floors 1 to 3, floor 3 is
  // placed first.
  for (auto it = floors.rbegin(); it != floors.rend(); ++it) {
    placeAt(it->second->Object(), top);
    top += FloorUI::Height;
  }
  if (auto* behind = shaft.Get()) {
    auto* rect = behind->Get<engine::UiRect>();
    // The shaft reaches from under the roof to the top of the basement, so it is sized only once
    // all floors have been added to top.
    rect->SetAnchoredPosition({0, shaftTop});
    rect->SetSizeDelta({StackWidth - 60, top - shaftTop});
  }
  placeAt(*basement.Get(), top);
  top += BasementHeight + BottomOffset;
  // The content height comes out as the larger of stack and viewport: 200 + 700 = 900 in the short
  // case, so there is nothing to scroll.
  floorLayer->Get<engine::UiRect>()->SetSizeDeltaY(top);
  // OnUpdate compares this with the present height and lays out again only after a change.
  placedForHeight = viewportHeight;
  if (atGround && scrollView) scrollView->SetNormalizedPosition({0, 1});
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
    // A floor with no stored state is given an empty list, so its view still gets a call. Stored
    // floors without a view are passed over.
    view->SetShipProgress(stored != suspendState.FloorLookup().end() ? stored->second.GetProgress()
                                                                     : std::vector<float>{});
  }
}

void TowerUI::SetScrolling(bool enabled) {
  if (scrollView) scrollView->SetVertical(enabled);
}

void TowerUI::ClaimOfferedFloor() {
  // Changes no view itself: the claim comes back as a FloorClaimMessage, and updateFloorUI then
  // adds the floor and makes the next offer.
  if (tower == nullptr || constructionFloorId == 0 || services.saveGame == nullptr ||
      services.currency == nullptr) {
    return;
  }
  const game::TowerActionContext context{*services.saveGame, *services.currency, services.trackEvent,
                                         services.utcNow ? services.utcNow() : DateTime{}};
  game::ClaimFloor(context, *tower, constructionFloorId);
}

int TowerUI::FleetSize() const {
  if (tower == nullptr || services.saveGame == nullptr) return 0;
  const auto& towers = services.saveGame->Get<Towers>();
  int fleet = 0;
  for (int32_t f = 1; f <= tower->FloorCount(); ++f) {
    const auto& stored = game::ShipHelper::StoredFloor(towers, tower->id, f);
    // Floors count from 1 and ships from 0. HasBoughtShip adds 1 or 0, and floors without a view
    // are counted as well.
    for (int32_t i = 0; i < tower->GetFloor(f)->MaxShipCount(); ++i) fleet += stored.HasBoughtShip(i);
  }
  return fleet;
}

void TowerUI::refreshRoof() {
  if (fleetText) fleetText->SetText(FleetSize());
  if (zoneText) zoneText->SetText(1);
}

void TowerUI::OnUpdate() {
  if (tower == nullptr || services.saveGame == nullptr) return;
  // Nothing announces a change of the VIP state, so it is compared in each frame and the stack is
  // rebuilt only when it differs.
  if (vipFloorWanted() != vipShown) updateFloorUI();
  if (const auto* viewport = Object().Get<engine::UiRect>(); viewport->LocalRect().height != placedForHeight) {
    placeStack();
  }
  const auto& towers = services.saveGame->Get<Towers>();
  if (constructionFloorId != 0 && constructionText && claimButton) {
    const double price = tower->GetFloor(constructionFloorId)->GetUpgradeCost(1);
    // Credits equal to the price are enough. Without a currency service the button stays off.
    claimButton->SetState(services.currency != nullptr && price <= services.currency->Credits());
    constructionText->text = NumberFormatUtil::DoubleToFormatedString(price);
  }
  if (incomeText) {
    // Worked out once per frame and shown both on the roof sign and in the top bar, so the two
    // cannot disagree.
    const double income = incomeWatch.IncomePerSecond(tower, towers, TowerViewServices::Modifiers());
    incomeText->SetText(NumberFormatUtil::DoubleToFormatedString(income));
    if (topHud) topHud->SetIncome(income);
  }
  if (beacon) {
    beaconTime += static_cast<float>(GetWorld().Time().deltaTime);
    // A cycle of 1.6 seconds, bright in the first half and dim in the second: at 2.0 s the
    // remainder 0.4 gives 255, at 2.6 s the remainder 1.0 gives 70.
    beacon->color.a = static_cast<uint8_t>(std::fmod(beaconTime, 1.6f) < 0.8f ? 255 : 70);
  }
}

namespace {

void buildRoof(TowerUI& view, engine::GameObject& layer) {
  auto& roof = stackPart(layer, "Roof", RoofHeight, {0, 0, 0, 0});
  view.roof = &roof;
  // Anchored to the bottom edge, so a negative offset raises it: 54 + 76 fills the roof's 130
  // exactly, and the beacon's 118 + 12 ends at the same height.
  art::AddShape(roof, "Top", {0.5f, 1}, {0, -54}, {StackWidth - 20, 76}, art::Roof, 0, "roof");
  view.beacon = &art::AddShape(roof, "Beacon", {0.5f, 1}, {0, -118}, {12, 12}, art::Beacon, 0, "circle");
  auto& sign = art::AddShape(roof, "Sign", {0.5f, 1}, {0, 0}, {StackWidth, 56}, art::Shaft, 10);
  view.zoneText = &art::loca::Localize(
      art::AddText(sign.Object(), "Zone", "", {0, 0.5f}, {16, 0}, {110, 30}, 18, art::SoftText), "Tower.Zone");
  view.fleetText =
      &art::loca::Localize(art::AddText(sign.Object(), "Fleet", "", {0.5f, 0.5f}, {-30, 0}, {150, 30}, 20), "Tower.Fleet");
  art::AddShape(sign.Object(), "Coin", {1, 0.5f}, {-146, 0}, {22, 22}, art::Gold, 0, "circle");
  view.incomeText = &art::loca::Localize(art::AddText(sign.Object(), "Income", "", {1, 0.5f}, {-14, 0}, {126, 30}, 20,
                                                      art::Gold, engine::TextAlign::End),
                                         "Tower.Income");
}

void buildBoostFloor(TowerUI& view, engine::GameObject& layer) {
  auto& part = stackPart(layer, "BoostFloor", BoostFloorHeight - 4, art::Boost);
  auto& floor = part.Add<BotFloorUI>();
  view.boostFloor = &floor;
  auto& button = kit::AddButton(part, BotFloorUI::ButtonId, "", {0, 0}, {StackWidth, BoostFloorHeight - 4}, false);
  // The first image is fully transparent, so that the floor's own colour shows through the button
  // covering it.
  button.SetImages({"", {0, 0, 0, 0}}, {"", {255, 255, 255, 40}});
  button.Clicked.Connect([&floor](StatefulButton&) { floor.OpenInventory(); });
  floor.button = &button;
  art::AddShape(part, "Icon", {0, 0.5f}, {14, 0}, {36, 36}, art::Gold, 0, "star");
  floor.idleLabel = &art::AddText(part, "Idle", "", {0, 0.5f}, {60, 0}, {400, 30}, 19, art::Dark);
  art::loca::Localize(*floor.idleLabel.Get(), "Boost.Idle");
  auto& panel = part.GetWorld().Create("BoostPanel", &part);
  panel.Add<engine::UiRect>().SetStretch();
  floor.boostPanel = &panel;
  floor.factorLabel =
      &art::loca::Localize(art::AddText(panel, "Factor", "", {0, 0.5f}, {60, 0}, {150, 30}, 20, art::Dark), "Boost.Credits");
  floor.speedLabel =
      &art::loca::Localize(art::AddText(panel, "Speed", "", {0, 0.5f}, {210, 0}, {140, 30}, 20, art::Dark), "Boost.Speed");
  floor.timerLabel = &art::AddText(panel, "Timer", "", {1, 0.5f}, {-14, 0}, {120, 30}, 20, art::Dark,
                                   engine::TextAlign::End);
  // Hidden until BotFloorUI::OnUpdate finds a boost.
  panel.SetActive(false);
}

void buildConstructionFloor(TowerUI& view, engine::GameObject& layer) {
  auto& part = stackPart(layer, "ConstructionFloor", ConstructionHeight - 6, art::Shaft);
  view.constructionFloor = &part;
  // Hazard stripes along the top, scaffolding poles at both ends.
  for (int i = 0; i < 12; ++i) {
    // Stripes start 41.5 units apart, the first at 4 and the twelfth at 460.5. Changing the width
    // of the stack means changing this step too.
    art::AddShape(part, "Stripe" + std::to_string(i), {0, 0}, {4 + 41.5f * static_cast<float>(i), 4}, {22, 10},
                  i % 2 == 0 ? art::Scaffold : art::Hazard, 2);
  }
  art::AddShape(part, "PoleLeft", {0, 0}, {10, 18}, {8, ConstructionHeight - 30}, art::Scaffold, 3);
  art::AddShape(part, "PoleRight", {1, 0}, {-10, 18}, {8, ConstructionHeight - 30}, art::Scaffold, 3);
  view.constructionTitle =
      &art::loca::Localize(art::AddText(part, "Title", "", {0, 0}, {30, 24}, {440, 28}, 20), "Tower.Construction");
  // Lies in the same box as the title above; updateFloorUI shows one of the two and hides the
  // other.
  auto& complete = art::AddText(part, "Complete", "", {0, 0}, {30, 24}, {440, 28}, 20);
  art::loca::Localize(complete, "Tower.Complete");
  view.completeText = &complete.Object();
  auto& panel = part.GetWorld().Create("ClaimPanel", &part);
  panel.Add<engine::UiRect>().SetStretch();
  view.claimPanel = &panel;
  art::AddShape(panel, "Coin", {0, 0}, {32, 74}, {30, 30}, art::Gold, 0, "circle");
  view.constructionText = &art::AddText(panel, "Price", "", {0, 0}, {70, 72}, {200, 34}, 26, art::Gold);
  view.claimButton = &kit::AddLocalizedButton(panel, TowerUI::ClaimButtonPrefix, "Tower.Build", {0, 0}, {170, 54});
  // The button is first added at {0, 0} and then anchored to the panel's right edge, opposite the
  // price.
  view.claimButton->Object().Get<engine::UiRect>()->SetAnchored({1, 0}, {-30, 64}, {170, 54});
  view.claimButton->Clicked.Connect([&view](StatefulButton&) { view.ClaimOfferedFloor(); });
}

void buildVipFloor(TowerUI& view, engine::GameObject& layer) {
  auto& part = stackPart(layer, "VipFloor", VipFloorHeight - 6, art::Vip);
  view.vipFloor = &part;
  art::AddShape(part, "Badge", {0, 0.5f}, {14, 0}, {56, 56}, art::Gold, 0, "star");
  art::loca::Localize(art::AddText(part, "Title", "", {0, 0.5f}, {80, -14}, {100, 32}, 26, art::Gold), "Tower.Vip");
  art::loca::Localize(art::AddText(part, "Hint", "", {0, 0.5f}, {80, 16}, {160, 24}, 16, art::Text), "Tower.VipShip");
  // Starts hidden, matching a tower without VIP; showVipFloor turns it on and adds the dock at
  // 260, to the right of the hint that ends at 240.
  part.SetActive(false);
}

void buildBasement(TowerUI& view, engine::GameObject& layer) {
  // Taller than its slot by BottomOffset, the strip below the tower that holds ground, street and
  // park. Offsets beyond BasementHeight lie in that strip.
  auto& part = stackPart(layer, "Basement", BasementHeight + TowerUI::BottomOffset, {0, 0, 0, 0}, 540);
  view.basement = &part;
  art::AddShape(part, "Foundation", {0.5f, 0}, {0, 0}, {StackWidth, BasementHeight - 4}, art::Basement, 8);
  for (int i = 0; i < 5; ++i) {
    art::AddShape(part, "Vent" + std::to_string(i), {0, 0}, {40 + 90.0f * static_cast<float>(i), 24}, {60, 12},
                  art::Shaft, 6);
  }
  // Starts 8 units higher and is 8 taller, so it covers the foundation's lower edge and still ends
  // with the part.
  art::AddShape(part, "Ground", {0.5f, 0}, {0, BasementHeight - 8}, {540, TowerUI::BottomOffset + 8}, art::Ground);
  art::AddShape(part, "Street", {0.5f, 0}, {0, BasementHeight + 8}, {540, 40}, art::Street);
  // A park along the street: trees and lamps.
  for (int i = 0; i < 5; ++i) {
    const float x = 30 + 112.0f * static_cast<float>(i);
    // The offsets centre each pair: the trunk at x + 22 with width 8 and the tree of width 52
    // share the middle x + 26, and the lamp and its light share x + 78. The tree is added after
    // the trunk and overlaps its top.
    art::AddShape(part, "Trunk" + std::to_string(i), {0, 0}, {x + 22, BasementHeight + 92}, {8, 30}, {90, 64, 40, 255});
    art::AddShape(part, "Tree" + std::to_string(i), {0, 0}, {x, BasementHeight + 58}, {52, 48}, {46, 120, 80, 255}, 0,
                  "circle");
    art::AddShape(part, "Lamp" + std::to_string(i), {0, 0}, {x + 76, BasementHeight + 70}, {4, 52}, art::Slab);
    art::AddShape(part, "Light" + std::to_string(i), {0, 0}, {x + 72, BasementHeight + 64}, {12, 12}, art::Gold, 0,
                  "circle");
  }
  for (int i = 0; i < 6; ++i) {
    // The markings run along the street's middle: it spans 8 to 48 below the basement, and they
    // span 26 to 30.
    art::AddShape(part, "Lane" + std::to_string(i), {0, 0}, {20 + 95.0f * static_cast<float>(i), BasementHeight + 26},
                  {50, 4}, art::Scaffold, 2);
  }
}

}  // namespace

// Order matters throughout, because children made later lie above earlier ones: sky, scrolling
// layer, then the bars. The view returned is still empty of floors and does nothing in OnUpdate
// until InitWithBalancing has been called.
TowerUI& CreateTowerView(engine::GameObject& canvas) {
  auto& world = canvas.GetWorld();
  auto& root = world.Create("TowerUI", &canvas);
  root.Add<engine::UiRect>().SetStretch(0, 0, 0, 0);
  root.Add<engine::Image>(art::Sky);
  auto& view = root.Add<TowerUI>();
  auto& scroll = root.Add<engine::ScrollView>();
  view.scrollView = &scroll;
  root.Add<ArrowKeyScroll>().scrollView = &scroll;

  // The sky behind the tower moves slower than the tower when it scrolls.
  auto& sky = world.Create("Sky", &root);
  auto& skyRect = sky.Add<engine::UiRect>();
  skyRect.SetStretch(0, 0, 0, 0);
  auto& parallax = sky.Add<ParallaxLayer>();
  parallax.factor = 0.08f;
  constexpr engine::Vec2 stars[] = {{40, 120},  {130, 60},  {220, 150}, {330, 90},  {450, 40},  {500, 170},
                                    {80, 260},  {300, 230}, {410, 300}, {170, 340}, {480, 420}, {30, 440}};
  for (size_t i = 0; i < std::size(stars); ++i) {
    const float size = i % 3 == 0 ? 14 : 8;
    art::AddShape(sky, "Star" + std::to_string(i), {0, 0}, stars[i], {size, size}, {220, 225, 255, 200}, 0, "star");
  }
  art::AddShape(sky, "Moon", {1, 0}, {-60, 110}, {70, 70}, {235, 230, 210, 255}, 0, "circle");

  auto& layer = world.Create("FloorLayer", &root);
  auto& layerRect = layer.Add<engine::UiRect>();
  // Spans the width of the view and hangs from its top edge; the height is left to placeStack.
  layerRect.SetAnchorMin({0, 0});
  layerRect.SetAnchorMax({1, 0});
  layerRect.SetPivot({0.5f, 0});
  scroll.SetContent(layer);
  view.floorLayer = &layer;
  parallax.reference = &layerRect;

  // The city on the horizon and the tower's shaft behind the floors scroll with the tower.
  auto& horizon = world.Create("Horizon", &layer);
  auto& horizonRect = horizon.Add<engine::UiRect>();
  // Tied to the layer's bottom edge, so the city stays at ground level when new floors make the
  // layer taller.
  horizonRect.SetAnchorMin({0, 1});
  horizonRect.SetAnchorMax({1, 1});
  horizonRect.SetPivot({0.5f, 1});
  horizonRect.SetSizeDelta({0, 900});
  // Reaches 40 units below the basement, where the ground covers its lower edge.
  horizonRect.SetAnchoredPosition({0, -TowerUI::BottomOffset + 40});
  art::AddShape(horizon, "Glow", {0.5f, 1}, {0, 0}, {900, 900}, art::Horizon, 0, "glow");
  art::AddShape(horizon, "City", {0.5f, 1}, {0, 0}, {560, 300}, art::City, 0, "skyline");
  // Without a size until placeStack stretches it behind the floors.
  view.shaft = &art::AddShape(layer, "Shaft", {0.5f, 0}, {0, 0}, {0, 0}, art::Shaft).Object();

  buildRoof(view, layer);
  buildBoostFloor(view, layer);
  buildConstructionFloor(view, layer);
  buildVipFloor(view, layer);
  buildBasement(view, layer);
  // Made after the parts so that the effects show above them; updateFloorUI restores this place
  // when it adds floors.
  auto& credits = world.Create("CreditsFxLayer", &layer);
  credits.Add<engine::UiRect>().SetStretch();
  // The layer covers the whole stack and would otherwise catch the taps meant for ships and
  // buttons.
  credits.Add<engine::AlphaGroup>().blocksRaycasts = false;
  credits.Add<HudFxLayer>();
  view.creditsLayer = &credits;

  // The bars and the reward particles above the tower.
  view.topHud = &CreateTopHud(canvas);
  view.bottomHud = &CreateBottomHud(canvas);
  auto& particles = world.Create("HudParticles", &canvas);
  particles.Add<engine::UiRect>().SetStretch();
  particles.Add<HudParticleManager>().layer = &particles;
  return view;
}

}  // namespace varnok::ui
