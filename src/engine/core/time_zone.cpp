/*
 * Turns UTC ticks into local ticks by adding the zone's offset, and keeps a pointer to the current
 * zone, which is not owned and must outlive its registration.
 */
#include "engine/core/time_zone.h"

#include <ctime>
#include <stdexcept>

#include "util/date_time.h"

namespace varnok::engine {
namespace {

const ITimeZone* currentZone = nullptr;

}  // namespace

const ITimeZone& CurrentTimeZone() {
  if (currentZone == nullptr) throw std::logic_error("No engine time zone is set.");
  return *currentZone;
}

void SetCurrentTimeZone(const ITimeZone* zone) { currentZone = zone; }

int64_t SystemTimeZone::ToLocalTicks(int64_t utcTicks) const {
  const std::time_t seconds = static_cast<std::time_t>((utcTicks - UnixEpochTicks) / TicksPerSecond);
  std::tm local{};
  // When the system cannot convert the time, UTC is returned unchanged.
  if (localtime_r(&seconds, &local) == nullptr) return utcTicks;
  // The offset is the one in force at that moment, daylight saving included. Adding it to the
  // original ticks keeps the fraction of a second.
  return utcTicks + static_cast<int64_t>(local.tm_gmtoff) * TicksPerSecond;
}

int64_t FixedOffsetTimeZone::ToLocalTicks(int64_t utcTicks) const {
  return utcTicks + offsetSeconds * TicksPerSecond;
}

}  // namespace varnok::engine
