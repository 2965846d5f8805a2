/*
 * Works out energy on demand from a stored value and its time, and keeps the deposit and item
 * counts. GetEnergy, GetTimeToNextEnergy and CalculateModifyEnergy all start from
 * GetEnergyPrecise, so they agree for the same moment. A change is calculated first and then
 * stored with SetEnergy under the same time.
 */
#include "savegame/inventory.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tamsel::SaveGame::DB {

void InventoryCurrencies::SetEnergy(float value, varnok::DateTime time) {
  // An equal time is refused too: of two changes at the same instant the first stays.
  if (time <= energyTimestamp) return;
  energyValue = value;
  energyTimestamp = time;
}

// Single precision throughout, as every replay of the stored energy computes it.
float InventoryCurrencies::GetEnergyPrecise(varnok::DateTime now) const {
  if (energyValue >= EnergyCap) return std::floor(energyValue);
  // A clock set back gives no elapsed time, so energy is not lost. A value of 2 stored 2,700
  // seconds ago gives about 3.5.
  const float elapsed =
      std::max(0.0f, static_cast<float>((now - energyTimestamp).TotalSeconds()));
  return std::min(energyValue + elapsed * EnergyPerSecond, EnergyCap);
}

int32_t InventoryCurrencies::GetEnergy(varnok::DateTime now) const {
  // A stored value beyond the int range (granted or damaged) is clamped before it is converted;
  // a NaN counts as no energy.
  const float precise = std::floor(GetEnergyPrecise(now));
  if (std::isnan(precise)) return 0;
  constexpr float top = 2147483648.0f;  // 2^31, the first float above the int range
  if (precise >= top) return std::numeric_limits<int32_t>::max();
  if (precise < -top) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(precise);
}

varnok::TimeSpan InventoryCurrencies::GetTimeToNextEnergy(varnok::DateTime now) const {
  const float precise = GetEnergyPrecise(now);
  if (precise >= EnergyCap) return {};
  // The missing part of the next unit divided by the rate: 3.5 lacks 0.5, about 900 seconds.
  const float seconds = (std::floor(precise) - precise + 1.0f) / EnergyPerSecond;
  return varnok::TimeSpan::FromSeconds(seconds);
}

float InventoryCurrencies::CalculateModifyEnergy(float amount, varnok::DateTime now) const {
  const float modified = GetEnergyPrecise(now) + amount;
  // 4.5 plus 3 becomes 7. Spending more than there is gives a negative result, so callers check
  // first.
  return modified > EnergyCap ? std::floor(modified) : modified;
}

int32_t InventoryCurrencies::GetDepositAmount(const std::string& id) const {
  const auto found = zuvizUvovDepositLookup.find(id);
  return found == zuvizUvovDepositLookup.end() ? 0 : found->second;
}

int32_t InventoryCurrencies::GetTotalDepositAmount() const {
  int32_t total = 0;
  for (const auto& [id, amount] : zuvizUvovDepositLookup) total = varnok::WrappingAdd(total, amount);
  return total;
}

void InventoryItems::UseItem(ItemTypes type, int32_t n) {
  const auto found = itemLookup.find(type);
  if (found == itemLookup.end()) return;
  // Comparing first keeps a request above the count at 0: 3 items less 5 leaves 0.
  found->second = found->second < n ? 0 : varnok::WrappingSubtract(found->second, n);
}

int32_t InventoryItems::GetItemCount(ItemTypes type) const {
  const auto found = itemLookup.find(type);
  return found == itemLookup.end() ? 0 : found->second;
}

}  // namespace Tamsel::SaveGame::DB
