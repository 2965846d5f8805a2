// The running tower's scene controller: it takes the tower to show from the hand-over record,
// owns the tower's event bus (as the one tower scope), builds the tower view, records the ships'
// progress and the leave time whenever the player leaves, settles the time away through the idle
// reward when the player comes back, and opens the tower's screens.
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/instance_slot.h"
#include "game/balancing/global_balancing.h"
#include "game/balancing/rewards.h"
#include "game/tower/tower_scope.h"
#include "savegame/towers.h"
#include "game/tower/transactions/video_result.h"
#include "ui/back_button.h"
#include "ui/tower/tower_ui.h"
#include "util/time_list.h"

namespace varnok::game {

struct GameServices;
class VipContext;
using Tamsel::SaveGame::Transactions::VideoResult;

// Hand-over record of a switch to a tower.
struct TowerContextConfig {
  std::string TowerId;
};

class TowerContext final : public engine::Component,
                           public engine::InstanceSlot<TowerContext>,
                           public TowerScope {
 public:
  // `towerView` may be null: the scene then shows no tower.
  TowerContext(GameServices& services, ui::TowerUI* towerView)
      : services(services), towerUI(towerView) {}

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;
  void OnAppPause(bool paused) override;

  // Empty when the scene started without a hand-over record.
  const std::string& TowerId() const { return towerId; }
  const balancing::TowerBalancing* CurrentTower() const override { return towerBalancing; }
  const balancing::GlobalBalancing& GlobalBalancing() const;
  const balancing::TowerBalancing* GetTowerBalancingById(const std::string& id) const;
  EarningModifiers Modifiers() const override;
  // All towers together, ships without crew at their floor's base rate.
  double GetGlobalIncomePerSecond() const;
  // The running tower as its roof shows it.
  double GetTowerIncomePerSecond() const;

  // What tower `id` has earned since it was left, before doubling, as the map shows it; 0 while no
  // idle reward waits there. Nothing is applied and no ship moves.
  double PreviewIdleReward(const std::string& id) const;

  // Records leaving the tower, unless an earlier leave still waits for its idle reward.
  void HandleSuspend();

  void ShowFloorUpgradeMenu(int32_t floorId);
  // The map: entering another tower switches to it through the clear scene.
  void ShowMap();
  // Ignored while the tutorial shows a screen.
  void ShowGameMenu();
  // The permanent income doubling: the VIP variant while the VIP status is on, else the no-ads one.
  void ShowDoubleIncomeBoostScreen();
  // The items held, to use one.
  void ShowInventroyScreen();
  // Only while a level's reward waits.
  void ShowLevelUpScreen();
  void SetTowerScrolling(bool enabled);
  engine::GameObject* ParallaxReference() const;

 private:
  // Restores the ships and settles the time since the tower was left.
  void handleIdleReward();
  // The factor over the time away since `left`, as a settlement at `now` earns with it.
  TimeList settlementTable(const Tamsel::SaveGame::DB::TowersTowerSuspendState& left,
                           DateTime now) const;
  // Puts the stored device settings into force.
  void applySettings();
  // Support in Japanese and Korean is a conversation; elsewhere the articles.
  bool supportInConversation() const;
  void grantIdleReward(double offlineCredits, TimeSpan offlineTime, VideoResult how);
  void onBackButton();
  ui::TowerViewServices viewServices();
  // The currency-given telemetry of a level reward: ZuvizUvov as "Cash", an item by its name.
  void trackLevelReward(const balancing::RewardEntry& reward);
  Tamsel::SaveGame::DB::Towers const* storedTowers() const;
  // The scene's VIP status; off without a VIP context.
  bool vipActive() const;

  GameServices& services;
  int premiumConnection = 0;
  int boostsConnection = 0;
  int boostItemConnection = 0;
  int vipConnection = 0;
  VipContext* vipContext = nullptr;
  // An object of the same scene, readable until the scene's objects are freed: the leave record
  // on destruction reads the ships' progress from it.
  ui::TowerUI* towerUI;
  std::string towerId;
  const balancing::TowerBalancing* towerBalancing = nullptr;
  ui::BackAction backHandler;
  bool registered = false;
};

}  // namespace varnok::game
