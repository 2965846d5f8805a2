// TowerUI: the tower as a scrollable stack under the top and bottom bars, from the top: the roof with the fleet, the income and
// the zone; the boost floor; the construction floor offering the next floor; the VIP floor while
// the VIP status or the VIP bonus ship is on; every claimed floor from the highest open one down
// to floor 1; the basement and the ground; over them the credits-effect layer. A short tower stands on the ground at the bottom of
// the screen, and the view starts scrolled to the bottom. It captures and restores the ships'
// progress for leaving and entering.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/event_listener.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/balancing/tower_balancing.h"
#include "game/tower/tower_income_watch.h"
#include "game/tower/tower_messages.h"
#include "savegame/towers.h"
#include "localization/localizable_text.h"
#include "ui/live_ref.h"
#include "ui/stateful_button.h"
#include "ui/tower/floor_ui.h"
#include "ui/tower/hud_bars.h"
#include "ui/tower/tower_view_services.h"

namespace varnok::ui {

// The boost floor: the running global boosts' factors and their timer; its button opens the
// item inventory.
class BotFloorUI final : public engine::Component {
 public:
  static constexpr const char* ButtonId = "BoostFloorButton";
  // The text shown instead of the timer while only permanent boosts run.
  static constexpr const char* PermanentBoostKey = "Boost.Permanent";

  LiveRef<com::varnokgames::loca::LocalizableText> speedLabel;
  LiveRef<com::varnokgames::loca::LocalizableText> factorLabel;
  LiveRef<engine::Text> timerLabel;
  LiveRef<engine::Text> idleLabel;
  ObjectRef boostPanel;
  LiveRef<StatefulButton> button;

  // The labels' figures for a ship-speed factor (in percent) and a credits factor, rounded half
  // away from zero; none when the label is hidden.
  static std::optional<long> SpeedPercent(float shipSpeedFactor);
  static std::optional<long> CreditsFactor(float creditsFactor);

  void Init(const TowerViewServices& services);
  // What the button does: opens the inventory.
  void OpenInventory();
  void OnUpdate() override;

 private:
  TowerViewServices services;
};

class TowerUI;
TowerUI& CreateTowerView(engine::GameObject& canvas);

class TowerUI final : public engine::Component {
 public:
  // The construction floor's claim button: "ConstructionClaim_" + the floor it offers.
  static constexpr const char* ClaimButtonPrefix = "ConstructionClaim_";
  static std::string ClaimButtonId(int32_t floorId) { return ClaimButtonPrefix + std::to_string(floorId); }
  // Below the basement the ground keeps the stack clear of the bottom bar.
  static constexpr float BottomOffset = 310;

  using Progress = std::map<int32_t, std::vector<float>>;

  LiveRef<engine::ScrollView> scrollView;
  ObjectRef floorLayer;
  ObjectRef roof;
  LiveRef<com::varnokgames::loca::LocalizableText> fleetText;
  LiveRef<com::varnokgames::loca::LocalizableText> incomeText;
  LiveRef<com::varnokgames::loca::LocalizableText> zoneText;
  LiveRef<engine::Image> beacon;
  LiveRef<BotFloorUI> boostFloor;
  ObjectRef constructionFloor;
  ObjectRef claimPanel;
  // "Floor N under construction", or instead the text that every floor is built.
  LiveRef<com::varnokgames::loca::LocalizableText> constructionTitle;
  ObjectRef completeText;
  LiveRef<engine::Text> constructionText;
  LiveRef<StatefulButton> claimButton;
  ObjectRef vipFloor;
  ObjectRef basement;
  // Over every floor: the credits of the deliveries rise there.
  ObjectRef creditsLayer;
  ObjectRef shaft;
  LiveRef<TopHudUI> topHud;
  LiveRef<BottomHudUI> bottomHud;

  void InitWithBalancing(const balancing::TowerBalancing* tower, const TowerViewServices& services);
  // Rebuilds the stack: the highest open floor, the construction floor, the VIP floor, the floor
  // views.
  void updateFloorUI();
  // Every floor view recomputes its figures (a boost changed).
  void RefreshFloors();
  // Floor number to its ships' progress, position i for ship i.
  Progress GetProgress() const;
  // Each floor view takes its stored entry; floors without one put their ships at the dock.
  void SetProgress(const Tamsel::SaveGame::DB::TowersTowerSuspendState& suspendState);
  void SetScrolling(bool enabled);
  engine::GameObject* ParallaxReference() const { return floorLayer.Get(); }

  // The largest n such that floors 1 ... n are all open (claimed or fully researched).
  int32_t HighestOpenFloor() const;
  // The floor the construction floor offers; 0 when every floor is open.
  int32_t ConstructionFloorId() const { return constructionFloorId; }
  bool VipFloorShown() const { return vipShown; }
  const std::map<int32_t, FloorUI*>& Floors() const { return floors; }
  // The claim button's action: claims the floor the construction floor offers.
  void ClaimOfferedFloor();
  // The roof's fleet: bought ships over all floors of the tower.
  int FleetSize() const;

  void OnUpdate() override;
  void OnDestroy() override;

 private:
  friend TowerUI& CreateTowerView(engine::GameObject& canvas);

  void onFloorChanged(const game::FloorClaimMessage& message);
  void onFloorResearched(const game::FloorResearchMessage& message);
  void onFloorUpgraded(const game::FloorUpgradeMessage& message);
  bool vipFloorWanted() const;
  void showVipFloor(bool shown);
  // Places the stack's parts from the top; a stack shorter than the viewport sits at its bottom.
  void placeStack();
  void refreshRoof();

  const balancing::TowerBalancing* tower = nullptr;
  TowerViewServices services;
  std::map<int32_t, FloorUI*> floors;
  int32_t constructionFloorId = 0;
  // The roof's income, shown every frame.
  game::TowerIncomeWatch incomeWatch;
  bool vipShown = false;
  // Made the first time the VIP floor shows; it lives as long as the floor.
  FlyingShipUI* vipShip = nullptr;
  float placedForHeight = -1;
  float beaconTime = 0;
  game::EventListener<game::FloorClaimMessage> claimListener{this, &TowerUI::onFloorChanged};
  game::EventListener<game::FloorResearchMessage> researchListener{this, &TowerUI::onFloorResearched};
  game::EventListener<game::FloorUpgradeMessage> upgradeListener{this, &TowerUI::onFloorUpgraded};
  game::EventBus* bus = nullptr;
};

// The tower view over the whole of `canvas`.
TowerUI& CreateTowerView(engine::GameObject& canvas);

}  // namespace varnok::ui
