// The configured VIP record (its daily ZuvizUvov and its periods), the VIP status it gives, and
// the VIP stretch as the offline simulation multiplies it in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/date_time.h"

namespace varnok::game {

struct VipPeriod {
  DateTime start;  // UTC
  DateTime end;    // UTC
};

struct VipRecord {
  // The key of the daily reward in the save game, carried as the transactions' productId.
  std::string id;
  int32_t dailyZuvizUvov = 0;
  std::vector<VipPeriod> periods;

  // The periods whose end is at or after `now`, ordered by start.
  std::vector<VipPeriod> CurrentPeriods(DateTime now) const;
  // The earliest start and the latest end among the current periods; the minimum date-time
  // when there is none.
  DateTime VipStart(DateTime now) const;
  DateTime VipExpiry(DateTime now) const;
};

// VIP is on while the unlock condition holds and a current period has begun. (A period that
// starts later gives nothing before its start.)
bool GetVipMemberStatus(const VipRecord& record, DateTime now, bool unlockConditionMet);

// The VIP stretch as offsets from `t`, doubling what lies inside.
struct ShipBoostTable {
  TimeSpan from;
  TimeSpan till;
  float factor = 2;

  bool operator==(const ShipBoostTable&) const = default;
};

// (VIP start - t, VIP expiry - t, 2).
ShipBoostTable GetShipBoostTables(const VipRecord& record, DateTime t);

}  // namespace varnok::game
