/*
 * Turns scores into whole microchip counts and builds the transactions that change energy. Both
 * rewards go through wholeReward, which rounds up and stays within int32. Both energy transactions
 * use one moment for the calculation and the stamp.
 */
#include "game/minigame/mini_game_rewards.h"

#include <cmath>
#include <limits>

namespace varnok::minigame {
namespace {

using Tamsel::SaveGame::DB::InventoryCurrencies;
using Tamsel::SaveGame::Transactions::PlayMiniGameTransaction;
using Tamsel::SaveGame::Transactions::PurchaseEnergyTransaction;

// Infinity, NaN and negative amounts pay nothing; the largest count is the int32 top.
int32_t wholeReward(float value) {
  // Negated rather than written as value <= 0, so that NaN also returns 0.
  if (!(value > 0)) return 0;
  // The int32 maximum becomes 2147483648 as a float, so a value below it still fits the cast after
  // rounding up.
  if (value >= static_cast<float>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::ceil(value));
}

}  // namespace

int32_t MicrochipReward(int32_t score, int32_t bonus,
                        const balancing::GlobalMiniGameBalancing& balancing) {
  if (balancing.scoreForMicrochip <= 0) return 0;
  // Adds in 64 bits so that two large int32 values cannot overflow. With score 250, bonus 30 and
  // scoreForMicrochip 100, 2.8 becomes 3.
  const float total = static_cast<float>(int64_t{score} + bonus);
  return wholeReward(total / static_cast<float>(balancing.scoreForMicrochip));
}

int32_t VideoExtraReward(int32_t totalMicrochipReward,
                         const balancing::GlobalMiniGameBalancing& balancing) {
  return wholeReward(balancing.microchipVideoRewardFactor * static_cast<float>(totalMicrochipReward));
}

DateTime EnergyChangeTime(const InventoryCurrencies& currencies, DateTime now) {
  const DateTime stored = currencies.EnergyTimestamp();
  // With now at tick 500, a stored 499 gives 500 and a stored 500 gives 501; at the top tick there
  // is no later one to take.
  if (stored < now || stored.ticks >= MaxDateTimeTicks) return now;
  return DateTime{stored.ticks + 1};
}

PlayMiniGameTransaction PayForRound(const InventoryCurrencies& currencies, DateTime now) {
  const DateTime at = EnergyChangeTime(currencies, now);
  return PlayMiniGameTransaction(0, currencies.CalculateModifyEnergy(-1, at), at);
}

PurchaseEnergyTransaction BuyEnergy(const InventoryCurrencies& currencies,
                                    const balancing::EnergyShopEntry& entry, DateTime now) {
  const DateTime at = EnergyChangeTime(currencies, now);
  return PurchaseEnergyTransaction(entry.productId, entry.energyAmount,
                                   currencies.CalculateModifyEnergy(
                                       static_cast<float>(entry.energyAmount), at),
                                   entry.cost, at);
}

}  // namespace varnok::minigame
