/*
 * Works out a ship's income, round duration and income per second from its floor's balancing, its
 * stored level and the modifiers. inputsOf gathers what the figures need, and entryOf picks the
 * level row that incomeOf and durationOf both start from, so bonus levels change pay and flight
 * time together. The VIP ship's income instead builds on the tower's whole rate from IncomeUtil,
 * which itself asks GetShipIncomePerSecond for each crewed ship.
 */
#include "game/ships/ship_helper.h"

#include <algorithm>
#include <cmath>

#include "game/ships/income_util.h"

namespace varnok::game {
namespace {

using Tamsel::SaveGame::DB::TowersTowerFloor;

// What a ship's figures read, looked up once: its floor's balancing, its stored floor and its
// crew's perk sums.
struct ShipInputs {
  // Null when the tower has no such floor; entryOf then finds no entry.
  const balancing::FloorBalancing* floor = nullptr;
  // Set by inputsOf to a floor inside the save or to the shared empty one, so the inputs must not
  // outlive the towers they were read from.
  const TowersTowerFloor* stored = nullptr;
  ShipPerks perks;
  float minimum = 0;
};

// Takes a stored floor the caller has already found, which spares GetShipIncomePerSecond a second
// lookup.
ShipInputs inputsOf(const balancing::TowerBalancing& tower, const TowersTowerFloor& stored,
                    const ShipHelper::Towers& towers, int32_t floorId, int32_t shipIdx,
                    const EarningModifiers& modifiers) {
  ShipInputs in;
  in.floor = tower.GetFloor(floorId);
  in.stored = &stored;
  in.perks = modifiers.PerksOf(towers, tower.id, floorId, shipIdx);
  const auto* ship = in.floor != nullptr ? in.floor->GetShipConfig() : nullptr;
  in.minimum = ship != nullptr ? ship->MinimumDuration() : 0.0f;
  return in;
}

ShipInputs inputsOf(const balancing::TowerBalancing& tower, const ShipHelper::Towers& towers,
                    int32_t floorId, int32_t shipIdx, const EarningModifiers& modifiers) {
  return inputsOf(tower, ShipHelper::StoredFloor(towers, tower.id, floorId), towers, floorId,
                  shipIdx, modifiers);
}

const balancing::FloorBalancingEntry* entryOf(const ShipInputs& in) {
  // A floor without levels has to leave here, because the clamp below needs an upper bound of at
  // least 1.
  if (in.floor == nullptr || in.floor->LevelCount() == 0) return nullptr;
  const float bonus = in.perks.bonusLevel;
  // The bonus is a perk sum: clamp it before the cut so that no float reaches past an int.
  const double bonusLevels = std::isfinite(bonus) ? std::trunc(std::clamp(bonus, -1e6f, 1e6f)) : 0;
  // Bonus levels are cut toward zero and the result is held on the floor's levels: level 3 with a
  // bonus of 2.7 reads level 5, or level 4 if the floor has only four. A stored level of 0 reads
  // level 1.
  const double effective = std::clamp(static_cast<double>(in.stored->Level()) + bonusLevels, 1.0,
                                      static_cast<double>(in.floor->LevelCount()));
  return in.floor->GetBalancing(static_cast<int32_t>(effective));
}

double incomeOf(const ShipInputs& in, const EarningModifiers& modifiers, bool offline) {
  const auto* entry = entryOf(in);
  if (entry == nullptr) return 0;
  const float premium = offline ? modifiers.premiumOfflineIncome : modifiers.premiumOnlineIncome;
  float factor = 1 + (offline ? in.perks.offlineIncome : in.perks.income);
  // A premium below 1 is ignored, so an absent one, stored as 0, does not wipe out the income. A
  // rate of 100 with a perk of 0.2 gives 120, and 240 with a premium of 2.
  if (premium >= 1) factor = factor * premium;
  return entry->productionRate * static_cast<double>(factor);
}

// The perk factor multiplies, while the premium and global speeds add up within one factor: 60
// seconds with a perk of -0.2, no premium and a global speed of -0.5 give 60 * 0.8 * 0.5 = 24. A
// global value above 0 has no effect. The ship's minimum is the floor for the result, even when
// the factors turn it negative.
double durationOf(const ShipInputs& in, const EarningModifiers& modifiers) {
  const double minimum = in.minimum;
  const auto* entry = entryOf(in);
  if (entry == nullptr) return minimum;
  const float perkFactor = 1 + in.perks.duration;
  float speed = 1 + modifiers.premiumShipSpeed;
  if (modifiers.globalShipSpeed < 0) speed = speed + modifiers.globalShipSpeed;
  const double duration =
      entry->productionTime * static_cast<double>(perkFactor) * static_cast<double>(speed);
  return std::max(minimum, duration);
}

}  // namespace

const TowersTowerFloor& ShipHelper::StoredFloor(const Towers& towers, const std::string& towerId,
                                                int32_t floorId) {
  // One shared empty floor stands in for whatever the save does not hold, so callers always get a
  // valid reference and need no null check.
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

// Answers the row of the level with the crew's bonus included, not of the stored level; null when
// the floor is missing or has no levels.
const balancing::FloorBalancingEntry* ShipHelper::ShipEntry(const TowerBalancing& tower,
                                                            const Towers& towers, int32_t floorId,
                                                            int32_t shipIdx,
                                                            const EarningModifiers& modifiers) {
  return entryOf(inputsOf(tower, towers, floorId, shipIdx, modifiers));
}

double ShipHelper::GetShipIncome(const TowerBalancing& tower, const Towers& towers,
                                 int32_t floorId, int32_t shipIdx,
                                 const EarningModifiers& modifiers) {
  return incomeOf(inputsOf(tower, towers, floorId, shipIdx, modifiers), modifiers, false);
}

// Differs from GetShipIncome in taking both the offline perk and the offline premium; the level
// row is the same.
double ShipHelper::GetOfflineShipIncome(const TowerBalancing& tower, const Towers& towers,
                                        int32_t floorId, int32_t shipIdx,
                                        const EarningModifiers& modifiers) {
  return incomeOf(inputsOf(tower, towers, floorId, shipIdx, modifiers), modifiers, true);
}

double ShipHelper::GetShipDuration(const TowerBalancing& tower, const Towers& towers,
                                   int32_t floorId, int32_t shipIdx,
                                   const EarningModifiers& modifiers) {
  return durationOf(inputsOf(tower, towers, floorId, shipIdx, modifiers), modifiers);
}

double ShipHelper::GetShipIncomePerSecond(const TowerBalancing& tower, const Towers& towers,
                                          int32_t floorId, int32_t shipIdx,
                                          const EarningModifiers& modifiers) {
  const auto& stored = StoredFloor(towers, tower.id, floorId);
  // An uncrewed ship earns nothing per second here; IncomeUtil counts it separately when asked to
  // ignore pilots.
  if (!stored.HasAssignedCrewMember(shipIdx)) return 0;
  const ShipInputs in = inputsOf(tower, stored, towers, floorId, shipIdx, modifiers);
  const double duration = std::max(static_cast<double>(in.minimum), durationOf(in, modifiers));
  // A round of no length (no ship model, a zero production time) earns nothing per second
  // rather than an infinite amount.
  if (!(duration > 0)) return 0;
  return incomeOf(in, modifiers, false) / duration;
}

double ShipHelper::GetVipShipDuration(const TowerBalancing& tower) {
  return tower.vipShipDuration;
}

double ShipHelper::GetVipShipIncomePerSecond(const TowerBalancing& tower, const Towers& towers,
                                             const EarningModifiers& modifiers) {
  // Only crewed ships count, and the VIP doubling is left out so that the VIP ship does not raise
  // its own income.
  return IncomeUtil::getTowerIncomePerSecond(&tower, towers, false, true, modifiers);
}

double ShipHelper::GetVipShipIncome(const TowerBalancing& tower, const Towers& towers,
                                    const EarningModifiers& modifiers) {
  // The premium counts as at least 1, so without one a tower rate of 5 over 60 seconds gives 300
  // rather than 0.
  return GetVipShipIncomePerSecond(tower, towers, modifiers) *
         static_cast<double>(tower.vipShipDuration) *
         static_cast<double>(std::max(modifiers.premiumOnlineIncome, 1.0f));
}

}  // namespace varnok::game
