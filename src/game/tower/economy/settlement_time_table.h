// The factor over the time away that a settlement earns with: the offline-earnings phases,
// multiplied by the credits boosts that ran while the player was away and by the VIP ship.
#pragma once

#include <optional>

#include "util/time_list.h"

namespace varnok::game {

// A VIP period as offsets from the moment of return; a period that began before it starts at 0.
struct VipShipPeriod {
  TimeSpan from;
  TimeSpan till;
  float factor = 2;
};

// `phases` from the balancing, times every credits-boost segment above 0 (offsets from the leave
// time); then, while the VIP status is active, times its period, otherwise times the VIP-ship
// boost table.
TimeList SettlementTimeTable(TimeList phases, const TimeList& creditsBoosts,
                             const std::optional<VipShipPeriod>& vipStatus,
                             const TimeList& vipShipBoosts);

}  // namespace varnok::game
