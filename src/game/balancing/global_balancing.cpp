#include "game/balancing/global_balancing.h"

namespace varnok::balancing {

// The entry's day offset and clock time added to the start of today: midnight plus the span.
TimeSpan NotificationEntry::Time(DateTime localNow) const {
  const int64_t sinceMidnight = localNow.ticks % TicksPerDay;
  const DateTime midnight{localNow.ticks - sinceMidnight};
  return (midnight + time.ToTimeSpan()) - localNow;
}

TimeList GlobalOfflineEarningsBalancing::GetPhases() const {
  TimeList table;
  if (phases.empty()) return table;
  table.Add(TimeSpan{}, phases.back().phaseTime.ToTimeSpan(), 1);
  TimeSpan previousEnd;
  for (const OfflineEarningsPhase& phase : phases) {
    const TimeSpan end = phase.phaseTime.ToTimeSpan();
    table.Multiply(previousEnd, end, phase.phaseFactor);
    previousEnd = end;
  }
  return table;
}

}  // namespace varnok::balancing
