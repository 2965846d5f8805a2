// The settings shared by all towers: the offline-earnings phases and the premium prices. The
// feature balancings join it as their features arrive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/balancing/vk_time_span.h"
#include "game/boosts/premium_boost_manager.h"
#include "statemachine/condition_list.h"
#include "util/time_list.h"

namespace varnok::balancing {

struct OfflineEarningsPhase {
  VKTimeSpan phaseTime;  // the end of the phase, measured from the moment of leaving
  float phaseFactor = 1;
};

class GlobalOfflineEarningsBalancing {
 public:
  com::varnokgames::statemachine::conditions::ConditionList condition;
  std::vector<OfflineEarningsPhase> phases;

  // The offline earnings count only while the condition list holds.
  bool IsUnlocked() const { return condition.Evaluate(); }
  const std::vector<OfflineEarningsPhase>& Phases() const { return phases; }
  // Value 1 from 0 to the last phase end, multiplied by each phase's factor over its own range;
  // empty without phases.
  TimeList GetPhases() const;
};

struct GlobalPremiumAdsBalancing {
  int32_t doubleIdleRewardCost = 0;  // ZuvizUvov
  int32_t chestRewardCost = 0;       // ZuvizUvov
};

struct GlobalBalancing {
  std::string name;  // the record's name in the content
  GlobalOfflineEarningsBalancing offlineEarnings;
  GlobalPremiumAdsBalancing premiumAds;
  // The amounts of the permanent premium boosts; all 0 when the content leaves them out.
  boosts::PremiumBoostAmounts premiumBoosts;
};

}  // namespace varnok::balancing
