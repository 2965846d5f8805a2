#include "game/tower/tower_income_watch.h"

#include "game/ships/income_util.h"

namespace varnok::game {
namespace {

// The figures of the modifiers that the income reads; the crew perks come from the stored towers.
bool sameFactors(const EarningModifiers& a, const EarningModifiers& b) {
  return a.premiumOnlineIncome == b.premiumOnlineIncome &&
         a.premiumOfflineIncome == b.premiumOfflineIncome &&
         a.premiumShipSpeed == b.premiumShipSpeed && a.globalShipSpeed == b.globalShipSpeed &&
         a.towerCreditsFactor == b.towerCreditsFactor && a.vipShip == b.vipShip &&
         static_cast<bool>(a.crewPerks) == static_cast<bool>(b.crewPerks);
}

}  // namespace

TowerIncomeWatch::~TowerIncomeWatch() { stopListening(); }

// A running tower that was not listened to yet (or that replaced the one listened to) may have
// changed its floors unheard.
void TowerIncomeWatch::listen() {
  TowerScope* scope = TowerScope::Current();
  if (scope == listened) return;
  stopListening();
  stale = true;
  if (scope == nullptr) return;
  scope->Bus().AddListener(upgradeListener);
  scope->Bus().AddListener(claimListener);
  listened = scope;
}

// The bus went with its scope when that is no longer the running one.
void TowerIncomeWatch::stopListening() {
  if (listened != nullptr && TowerScope::Current() == listened) {
    TowerScope::Current()->Bus().RemoveListener(upgradeListener);
    TowerScope::Current()->Bus().RemoveListener(claimListener);
  }
  listened = nullptr;
}

double TowerIncomeWatch::IncomePerSecond(const balancing::TowerBalancing* tower,
                                         const Tamsel::SaveGame::DB::Towers& towers,
                                         const EarningModifiers& modifiers) {
  listen();
  // Without a running tower nothing tells of floor changes.
  if (listened == nullptr || tower != lastTower || &towers != lastTowers ||
      !sameFactors(modifiers, lastModifiers)) {
    stale = true;
  }
  if (!stale) return income;
  income = IncomeUtil::getTowerIncomePerSecond(tower, towers, false, false, modifiers);
  lastTower = tower;
  lastTowers = &towers;
  lastModifiers = modifiers;
  stale = false;
  return income;
}

}  // namespace varnok::game
