/*
 * Sums the factors and finds the shortest remaining times of one effect's boosts. The getters go
 * through ensureCache, which walks the boost types when the manager is dirty and otherwise leaves
 * the cached values as they are. BoostsUpdated is raised from inside such a read, so a manager
 * that nobody reads raises nothing. The queries that take a moment `t` skip the cache and look at
 * the stored entries directly.
 */
#include "game/boosts/global_boost_effect_manager.h"

#include <cmath>
#include <optional>

namespace varnok::boosts {
namespace {

using Tamsel::SaveGame::DB::TowersBoostsEntry;

// A permanent boost counts as running from a year ago to a year ahead.
constexpr TimeSpan permanentReach = TimeSpan{365 * TicksPerDay};

// An empty optional means no boost seen so far. Starting from zero instead would make every
// minimum zero.
void keepSmallest(std::optional<TimeSpan>& smallest, TimeSpan remaining) {
  if (!smallest || remaining < *smallest) smallest = remaining;
}

}  // namespace

bool GlobalBoostEffectManager::isPermanent(GlobalBoostTypes type) const {
  const PremiumBoostTypes premium = GlobalBoostTypesExtension::GetMatchingPremiumBoostType(type);
  return premium != PremiumBoostTypes::None && sources.premium.HasBoost(premium);
}

void GlobalBoostEffectManager::ensureCache() {
  if (!dirty) return;
  const DateTime now = sources.utcNow();
  const auto& stored = sources.storedBoosts();
  // Kept before the reset so that the new sum can be compared with the last one at the end.
  const float oldFactor = cachedFactor;
  cachedFactor = 0;
  cachedItemFactor = 0;
  std::optional<TimeSpan> item, ad, bonus;
  for (const GlobalBoostTypes type : KnownGlobalBoostTypes) {
    if (GlobalBoostTypesExtension::GetBoostEffect(type) != effect) continue;
    TowersBoostsEntry entry;
    if (isPermanent(type)) {
      // A permanent boost wins over a stored entry of the same type. Its period is rebuilt around
      // `now` at each recompute, so its remaining time is 365 days and does not count down.
      entry = TowersBoostsEntry(type, now - permanentReach, now + permanentReach);
    } else if (const TowersBoostsEntry* found = stored.GetBoost(type)) {
      entry = *found;
    } else {
      continue;
    }
    if (!entry.IsActive(now)) continue;
    const float factor = GlobalBoostTypesExtension::GetBoostFactor(type);
    const TimeSpan remaining = entry.EndTime() - now;
    // Factors add up and are not multiplied: an active x2 ad boost and an active x5 item boost
    // give a factor of 7 and an item factor of 5.
    cachedFactor += factor;
    if (GlobalBoostTypesExtension::IsItemBoost(type)) {
      cachedItemFactor += factor;
      keepSmallest(item, remaining);
    }
    // These are separate tests, not a chain, because `Boost_VipShip_BonusAd` is in both classes
    // and must set both durations.
    if (GlobalBoostTypesExtension::IsAdBoost(type)) keepSmallest(ad, remaining);
    if (GlobalBoostTypesExtension::IsBonusBoost(type)) keepSmallest(bonus, remaining);
  }
  cachedItemBoostDuration = item.value_or(TimeSpan{});
  cachedAdBoostDuration = ad.value_or(TimeSpan{});
  cachedBonusBoostDuration = bonus.value_or(TimeSpan{});
  // Cleared before the signal, so a listener that reads this manager gets the new values and does
  // not start another recompute.
  dirty = false;
  // Only the total factor counts here. An x2 ad boost giving way to an x2 item boost leaves it at
  // 2 and raises nothing, although the durations change.
  if (std::fabs(oldFactor - cachedFactor) > UpdateThreshold) BoostsUpdated.Emit();
}

float GlobalBoostEffectManager::BoostFactor() {
  ensureCache();
  return cachedFactor;
}

float GlobalBoostEffectManager::ItemBoostFactor() {
  ensureCache();
  return cachedItemFactor;
}

TimeSpan GlobalBoostEffectManager::ItemBoostDuration() {
  ensureCache();
  return cachedItemBoostDuration;
}

TimeSpan GlobalBoostEffectManager::AdBoostDuration() {
  ensureCache();
  return cachedAdBoostDuration;
}

TimeSpan GlobalBoostEffectManager::BonusDuration() {
  ensureCache();
  return cachedBonusBoostDuration;
}

TimeSpan GlobalBoostEffectManager::BoostDuration() {
  ensureCache();
  std::optional<TimeSpan> smallest;
  for (const TimeSpan d : {cachedItemBoostDuration, cachedAdBoostDuration, cachedBonusBoostDuration}) {
    // Zero stands for a class without a boost and must not win the minimum: item 0, ad 30 minutes
    // and bonus 2 hours give 30 minutes.
    if (d > TimeSpan{}) keepSmallest(smallest, d);
  }
  return smallest.value_or(TimeSpan{});
}

bool GlobalBoostEffectManager::OnlyAdBoostActive() {
  ensureCache();
  // Bonus time is not looked at, so a running bonus boost does not make this false.
  return cachedItemBoostDuration <= TimeSpan{} && cachedAdBoostDuration > TimeSpan{};
}

bool GlobalBoostEffectManager::isClassActive(bool (*inClass)(GlobalBoostTypes), DateTime t) const {
  const auto& stored = sources.storedBoosts();
  for (const GlobalBoostTypes type : KnownGlobalBoostTypes) {
    if (GlobalBoostTypesExtension::GetBoostEffect(type) != effect || !inClass(type)) continue;
    // A permanent boost counts at whatever `t` is asked for, with no one-year limit as in the
    // cached path.
    if (isPermanent(type)) return true;
    const TowersBoostsEntry* entry = stored.GetBoost(type);
    if (entry != nullptr && entry->IsActive(t)) return true;
  }
  return false;
}

bool GlobalBoostEffectManager::IsAdBoostActive(DateTime t) const {
  return isClassActive(&GlobalBoostTypesExtension::IsAdBoost, t);
}

bool GlobalBoostEffectManager::IsItemBoostActive(DateTime t) const {
  return isClassActive(&GlobalBoostTypesExtension::IsItemBoost, t);
}

bool GlobalBoostEffectManager::IsBonusBoostActive(DateTime t) const {
  return isClassActive(&GlobalBoostTypesExtension::IsBonusBoost, t);
}

}  // namespace varnok::boosts
