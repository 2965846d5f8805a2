/*
 * Answers boost lookups from a map that Reset replaces as a whole before it emits BoostsUpdated,
 * so a listener that reads an amount back gets the new one.
 */
#include "game/boosts/premium_boost_manager.h"

namespace varnok::boosts {

float PremiumBoostManager::GetBoostAmount(PremiumBoostTypes type) const {
  const auto found = cache.find(type);
  return found == cache.end() ? 0 : found->second;
}

void PremiumBoostManager::Reset(const PremiumBoostAmounts& amounts) {
  cache = {{PremiumBoostTypes::OfflineIncome, amounts.offlineIncome},
           {PremiumBoostTypes::OnlineIncome, amounts.onlineIncome},
           {PremiumBoostTypes::ShipSpeed, amounts.shipSpeed},
           {PremiumBoostTypes::NoAds, amounts.noAds}};
  BoostsUpdated.Emit();
}

}  // namespace varnok::boosts
