/*
 * Derives the VIP status, start and expiry from the record's periods at a given moment. Each
 * answer rests on CurrentPeriods, which filters and sorts afresh on every call.
 */
#include "game/vip/vip_record.h"

#include <algorithm>

namespace varnok::game {

std::vector<VipPeriod> VipRecord::CurrentPeriods(DateTime now) const {
  std::vector<VipPeriod> current;
  for (const VipPeriod& period : periods) {
    // Periods that have yet to begin are kept too, so VipStart can lie in the future;
    // GetVipMemberStatus therefore checks the start itself.
    if (period.end >= now) current.push_back(period);
  }
  std::stable_sort(current.begin(), current.end(),
                   [](const VipPeriod& a, const VipPeriod& b) { return a.start < b.start; });
  return current;
}

DateTime VipRecord::VipStart(DateTime now) const {
  const auto current = CurrentPeriods(now);
  return current.empty() ? DateTime{} : current.front().start;
}

DateTime VipRecord::VipExpiry(DateTime now) const {
  DateTime latest;
  for (const VipPeriod& period : CurrentPeriods(now)) latest = std::max(latest, period.end);
  return latest;
}

bool GetVipMemberStatus(const VipRecord& record, DateTime now, bool unlockConditionMet) {
  if (!unlockConditionMet) return false;
  const auto current = record.CurrentPeriods(now);
  return std::any_of(current.begin(), current.end(),
                     [now](const VipPeriod& period) { return period.start <= now; });
}

ShipBoostTable GetShipBoostTables(const VipRecord& record, DateTime t) {
  // At 10:00, a single period from 9:00 to 12:00 gives offsets of -1 and +2 hours.
  return ShipBoostTable{record.VipStart(t) - t, record.VipExpiry(t) - t, 2};
}

}  // namespace varnok::game
