/*
 * Combines the factors by multiplying them into its own copy of the phases, so the caller's list
 * stays unchanged.
 */
#include "game/tower/economy/settlement_time_table.h"

#include <algorithm>

namespace varnok::game {

TimeList SettlementTimeTable(TimeList phases, const TimeList& creditsBoosts,
                             const std::optional<VipShipPeriod>& vipStatus,
                             const TimeList& vipShipBoosts) {
  phases.Multiply(creditsBoosts);
  if (vipStatus) {
    // An active status replaces the boost table; the two never stack.
    phases.Multiply(std::max(vipStatus->from, TimeSpan{}), vipStatus->till, vipStatus->factor);
  } else {
    phases.Multiply(vipShipBoosts);
  }
  return phases;
}

}  // namespace varnok::game
