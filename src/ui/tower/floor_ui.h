// FloorUI: one claimed floor of the tower: the floor-number counter, the level, the info panel
// with the income (or the no-pilot notice), the milestone bar towards the next unlock, the upgrade
// and hangar buttons, and one dock per ship that is unlocked or bought, each with its ship.
// FloorDockUI holds a dock's ship and its placeholder mode.
#pragma once

#include <cstdint>
#include <vector>

#include "core/event_listener.h"
#include "engine/core/signal.h"
#include "engine/scene/component.h"
#include "engine/ui/text.h"
#include "game/balancing/tower_balancing.h"
#include "game/tower/tower_messages.h"
#include "ui/live_ref.h"
#include "localization/localizable_text.h"
#include "ui/highlightable_ui.h"
#include "ui/stateful_button.h"
#include "ui/tower/effect_widgets.h"
#include "ui/tower/flying_ship_ui.h"
#include "ui/tower/tower_view_services.h"

namespace varnok::ui {

class FloorDockUI final : public engine::Component {
 public:
  int32_t floorId = 0;
  int32_t dockId = 0;  // the ship index
  // A child of the dock: it lives as long as the dock, and is still readable while the scene is
  // torn down (when the tower records the ships' progress).
  FlyingShipUI* ship = nullptr;

  // Raised when the dock's placeholder ship is tapped.
  engine::Signal<FloorDockUI&> Clicked;

  void SetHoloMode(bool placeholder);
  bool HoloMode() const { return holoMode; }
  void UpdateUI();
  float Progress() const { return ship ? ship->Progress() : 0.0f; }
  void SetProgress(float progress);

 private:
  bool holoMode = true;
};

class FloorUI;
FloorUI& CreateFloorView(engine::GameObject& parent, const std::string& name);

class FloorUI final : public engine::Component {
 public:
  // The upgrade button's interface id is "FloorUpgrade_" + the floor number, the hangar's
  // "FloorHangar_" + the floor number.
  static std::string UpgradeButtonId(int32_t floorId);
  static std::string HangarButtonId(int32_t floorId);
  // The info panel registers as "FloorInfo_" + the floor number.
  static constexpr const char* InfoPanelPrefix = "FloorInfo_";
  static constexpr float Height = 140;
  static constexpr float Width = 500;
  // Where a floor's docks sit in its dock layer, for a template of `dockCount` docks.
  static std::vector<engine::Vec2> DockPositions(int dockCount);
  // The milestone bar's bands at `level`: the range of the next unlock, or full beyond the last.
  static ProgressBands MilestoneBands(const balancing::FloorBalancing& floor, int32_t level);

  LiveRef<engine::Text> counter;
  LiveRef<com::varnokgames::loca::LocalizableText> levelText;
  // The info panel shows the income, or instead the no-pilot notice.
  LiveRef<com::varnokgames::loca::LocalizableText> income;
  ObjectRef noPilotNotice;
  // The upgrade button shows its price, or at the last level the max text instead.
  LiveRef<com::varnokgames::loca::LocalizableText> upgradePrice;
  ObjectRef maxText;
  LiveRef<engine::Text> bonus;
  LiveRef<DetailedProgressBar> milestoneBar;
  LiveRef<StatefulButton> upgradeButton;
  LiveRef<StatefulButton> hangarButton;
  ObjectRef infoPanelObject;
  ObjectRef dockLayer;

  bool NoPilotMode() const { return noPilot; }

  void Init(int32_t floorId, const balancing::TowerBalancing* tower,
            const TowerViewServices& services);
  int32_t FloorId() const { return floorId; }
  int DockCount() const { return static_cast<int>(dockObjects.size()); }
  const std::vector<FloorDockUI*>& Docks() const { return dockObjects; }
  // One entry per dock, in dock order (which is ship order).
  std::vector<float> GetShipProgress() const;
  // Entry i to dock i; 0 beyond the list.
  void SetShipProgress(const std::vector<float>& progress);
  void updateUI();

  void OnDestroy() override;

 private:
  friend FloorUI& CreateFloorView(engine::GameObject& parent, const std::string& name);

  void addDock(int32_t shipIdx);
  void upgrade();
  void refreshUpgradeButton();
  void onFloorUpgrade(const game::FloorUpgradeMessage& message);

  void registerInfoPanel();

  int32_t floorId = 0;
  bool noPilot = false;
  // Set once Init has shown the floor: a ship turning real after that has just been bought.
  bool initialised = false;
  std::vector<engine::Vec2> dockPositions;
  HighlightableUI* infoPanel = nullptr;
  const balancing::TowerBalancing* tower = nullptr;
  TowerViewServices services;
  std::vector<FloorDockUI*> dockObjects;
  game::EventListener<game::FloorUpgradeMessage> upgradeListener{this, &FloorUI::onFloorUpgrade};
  game::EventBus* bus = nullptr;
  int creditsConnection = 0;
};

// Builds a floor view under `parent`; Init then fills it.
FloorUI& CreateFloorView(engine::GameObject& parent, const std::string& name);

}  // namespace varnok::ui
