#include "game/ships/ship_helper.h"

#include <algorithm>
#include <cmath>

#include "game/ships/income_util.h"

namespace varnok::game {
namespace {

using Tamsel::SaveGame::DB::TowersTowerFloor;

double income(const balancing::TowerBalancing& tower, const ShipHelper::Towers& towers,
              int32_t floorId, int32_t shipIdx, const EarningModifiers& modifiers, bool offline) {
  const auto* entry = ShipHelper::ShipEntry(tower, towers, floorId, shipIdx, modifiers);
  if (entry == nullptr) return 0;
  const ShipPerks perks = modifiers.PerksOf(towers, tower.id, floorId, shipIdx);
  const float premium = offline ? modifiers.premiumOfflineIncome : modifiers.premiumOnlineIncome;
  float factor = 1 + (offline ? perks.offlineIncome : perks.income);
  if (premium >= 1) factor = factor * premium;
  return entry->productionRate * static_cast<double>(factor);
}

}  // namespace

const TowersTowerFloor& ShipHelper::StoredFloor(const Towers& towers, const std::string& towerId,
                                                int32_t floorId) {
  static const TowersTowerFloor none;
  const auto* stored = towers.FindTower(towerId);
  const auto* floor = stored != nullptr ? stored->FindFloor(floorId) : nullptr;
  return floor != nullptr ? *floor : none;
}

float ShipHelper::MinimumDuration(const TowerBalancing& tower, int32_t floorId) {
  const auto* floor = tower.GetFloor(floorId);
  const auto* ship = floor != nullptr ? floor->GetShipConfig() : nullptr;
  return ship != nullptr ? ship->MinimumDuration() : 0.0f;
}

const balancing::FloorBalancingEntry* ShipHelper::ShipEntry(const TowerBalancing& tower,
                                                            const Towers& towers, int32_t floorId,
                                                            int32_t shipIdx,
                                                            const EarningModifiers& modifiers) {
  const auto* floor = tower.GetFloor(floorId);
  if (floor == nullptr || floor->LevelCount() == 0) return nullptr;
  const int32_t level = StoredFloor(towers, tower.id, floorId).Level();
  const float bonus = modifiers.PerksOf(towers, tower.id, floorId, shipIdx).bonusLevel;
  // The bonus is a perk sum: clamp it before the cut so that no float reaches past an int.
  const double bonusLevels = std::isfinite(bonus) ? std::trunc(std::clamp(bonus, -1e6f, 1e6f)) : 0;
  const double effective = std::clamp(static_cast<double>(level) + bonusLevels, 1.0,
                                      static_cast<double>(floor->LevelCount()));
  return floor->GetBalancing(static_cast<int32_t>(effective));
}

double ShipHelper::GetShipIncome(const TowerBalancing& tower, const Towers& towers,
                                 int32_t floorId, int32_t shipIdx,
                                 const EarningModifiers& modifiers) {
  return income(tower, towers, floorId, shipIdx, modifiers, false);
}

double ShipHelper::GetOfflineShipIncome(const TowerBalancing& tower, const Towers& towers,
                                        int32_t floorId, int32_t shipIdx,
                                        const EarningModifiers& modifiers) {
  return income(tower, towers, floorId, shipIdx, modifiers, true);
}

double ShipHelper::GetShipDuration(const TowerBalancing& tower, const Towers& towers,
                                   int32_t floorId, int32_t shipIdx,
                                   const EarningModifiers& modifiers) {
  const double minimum = MinimumDuration(tower, floorId);
  const auto* entry = ShipEntry(tower, towers, floorId, shipIdx, modifiers);
  if (entry == nullptr) return minimum;
  const float perkFactor = 1 + modifiers.PerksOf(towers, tower.id, floorId, shipIdx).duration;
  float speed = 1 + modifiers.premiumShipSpeed;
  if (modifiers.globalShipSpeed < 0) speed = speed + modifiers.globalShipSpeed;
  const double duration =
      entry->productionTime * static_cast<double>(perkFactor) * static_cast<double>(speed);
  return std::max(minimum, duration);
}

double ShipHelper::GetShipIncomePerSecond(const TowerBalancing& tower, const Towers& towers,
                                          int32_t floorId, int32_t shipIdx,
                                          const EarningModifiers& modifiers) {
  if (!StoredFloor(towers, tower.id, floorId).HasAssignedCrewMember(shipIdx)) return 0;
  const double duration = std::max(static_cast<double>(MinimumDuration(tower, floorId)),
                                   GetShipDuration(tower, towers, floorId, shipIdx, modifiers));
  // A round of no length (no ship model, a zero production time) earns nothing per second
  // rather than an infinite amount.
  if (!(duration > 0)) return 0;
  return GetShipIncome(tower, towers, floorId, shipIdx, modifiers) / duration;
}

double ShipHelper::GetVipShipDuration(const TowerBalancing& tower) {
  return tower.vipShipDuration;
}

double ShipHelper::GetVipShipIncomePerSecond(const TowerBalancing& tower, const Towers& towers,
                                             const EarningModifiers& modifiers) {
  return IncomeUtil::getTowerIncomePerSecond(&tower, towers, false, true, modifiers);
}

double ShipHelper::GetVipShipIncome(const TowerBalancing& tower, const Towers& towers,
                                    const EarningModifiers& modifiers) {
  return GetVipShipIncomePerSecond(tower, towers, modifiers) *
         static_cast<double>(tower.vipShipDuration) *
         static_cast<double>(std::max(modifiers.premiumOnlineIncome, 1.0f));
}

}  // namespace varnok::game
