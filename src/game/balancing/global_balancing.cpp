#include "game/balancing/global_balancing.h"

namespace varnok::balancing {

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
