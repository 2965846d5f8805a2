// The four permanent premium boosts with their configured amounts: extra online and offline
// income, faster ships, and the no-ads boost that makes `Boost_x2_No_Ads` permanent.
#pragma once

#include <map>

#include "engine/core/signal.h"
#include "game/boosts/global_boost_types.h"

namespace varnok::boosts {

// What each premium boost amounts to. Income amounts multiply ship income when they are at least
// 1; the ship-speed amount is added to 1 in the flight-duration factor (-0.25 shortens flights by
// a quarter); the no-ads amount is not read.
struct PremiumBoostAmounts {
  float offlineIncome = 0;
  float onlineIncome = 0;
  float shipSpeed = 0;
  float noAds = 0;
};

class PremiumBoostManager {
 public:
  // The four boosts at amount 0 until the configured amounts arrive with Reset.
  PremiumBoostManager() { Reset({}); }

  // True for the four boosts, false for `None`.
  bool HasBoost(PremiumBoostTypes type) const { return cache.contains(type); }
  // 0 for `None`.
  float GetBoostAmount(PremiumBoostTypes type) const;
  // Rebuilds the cache from the configured amounts and raises BoostsUpdated.
  void Reset(const PremiumBoostAmounts& amounts);

  engine::Signal<> BoostsUpdated;

 private:
  std::map<PremiumBoostTypes, float> cache;
};

}  // namespace varnok::boosts
