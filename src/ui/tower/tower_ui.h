// TowerUI: the tower as a scrollable stack, from the top: the roof with the fleet and the income,
// the construction floor offering the next floor, then every claimed floor from the highest open
// one down to floor 1. It captures and restores the ships' progress for leaving and entering.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/event_listener.h"
#include "engine/scene/component.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/balancing/tower_balancing.h"
#include "game/tower/tower_income_watch.h"
#include "game/tower/tower_messages.h"
#include "savegame/towers.h"
#include "ui/live_ref.h"
#include "ui/stateful_button.h"
#include "ui/tower/floor_ui.h"
#include "ui/tower/tower_view_services.h"

namespace varnok::ui {

class TowerUI;
TowerUI& CreateTowerView(engine::GameObject& canvas);

class TowerUI final : public engine::Component {
 public:
  // The construction floor's claim button.
  static constexpr const char* ClaimButtonId = "ConstructionClaim";

  using Progress = std::map<int32_t, std::vector<float>>;

  LiveRef<engine::ScrollView> scrollView;
  ObjectRef floorLayer;
  ObjectRef roof;
  LiveRef<engine::Text> roofText;
  ObjectRef constructionFloor;
  LiveRef<engine::Text> constructionText;
  LiveRef<StatefulButton> claimButton;

  void InitWithBalancing(const balancing::TowerBalancing* tower, const TowerViewServices& services);
  // Rebuilds the stack: the highest open floor, the construction floor, the floor views.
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
  const std::map<int32_t, FloorUI*>& Floors() const { return floors; }

  void OnUpdate() override;
  void OnDestroy() override;

 private:
  friend TowerUI& CreateTowerView(engine::GameObject& canvas);

  void onFloorChanged(const game::FloorClaimMessage& message);
  void onFloorResearched(const game::FloorResearchMessage& message);
  void claim();

  const balancing::TowerBalancing* tower = nullptr;
  TowerViewServices services;
  std::map<int32_t, FloorUI*> floors;
  int32_t constructionFloorId = 0;
  // The roof's income, shown every frame.
  game::TowerIncomeWatch incomeWatch;
  game::EventListener<game::FloorClaimMessage> claimListener{this, &TowerUI::onFloorChanged};
  game::EventListener<game::FloorResearchMessage> researchListener{this, &TowerUI::onFloorResearched};
  game::EventBus* bus = nullptr;
};

// The tower view over the whole of `canvas`.
TowerUI& CreateTowerView(engine::GameObject& canvas);

}  // namespace varnok::ui
