// The running tower's income per second for a display that shows it every frame. The sum over the
// tower's ships is computed again only when it can have changed: a floor changed (an upgrade, a
// claim, a bought ship, a crew change: the tower's bus says so), the modifiers of the moment
// differ from the last ones, or another tower or stored state is asked about.
#pragma once

#include "core/event_bus.h"
#include "core/event_listener.h"
#include "game/balancing/tower_balancing.h"
#include "game/ships/earning_modifiers.h"
#include "game/tower/tower_messages.h"
#include "game/tower/tower_scope.h"
#include "savegame/towers.h"

namespace varnok::game {

class TowerIncomeWatch {
 public:
  TowerIncomeWatch() = default;
  TowerIncomeWatch(const TowerIncomeWatch&) = delete;
  TowerIncomeWatch& operator=(const TowerIncomeWatch&) = delete;
  ~TowerIncomeWatch();

  // IncomeUtil::getTowerIncomePerSecond(tower, towers, false, false, modifiers).
  double IncomePerSecond(const balancing::TowerBalancing* tower,
                         const Tamsel::SaveGame::DB::Towers& towers,
                         const EarningModifiers& modifiers);

 private:
  void listen();
  void stopListening();
  void onFloorUpgrade(const FloorUpgradeMessage&) { stale = true; }
  void onFloorClaim(const FloorClaimMessage&) { stale = true; }

  EventListener<FloorUpgradeMessage> upgradeListener{this, &TowerIncomeWatch::onFloorUpgrade};
  EventListener<FloorClaimMessage> claimListener{this, &TowerIncomeWatch::onFloorClaim};
  const TowerScope* listened = nullptr;
  bool stale = true;
  double income = 0;
  const balancing::TowerBalancing* lastTower = nullptr;
  const Tamsel::SaveGame::DB::Towers* lastTowers = nullptr;
  EarningModifiers lastModifiers;
};

}  // namespace varnok::game
