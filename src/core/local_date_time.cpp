#include "core/local_date_time.h"

#include "engine/core/clock.h"
#include "engine/core/time_zone.h"

namespace VarnokGames::Logging {

using varnok::DateTime;
using varnok::FormatDateTime;

DateTime LocalNow() {
  const int64_t utc = varnok::engine::SystemClock().UtcTicks();
  return DateTime{varnok::engine::SystemTimeZone().ToLocalTicks(utc)};
}

std::string FormatLocalDateTime(DateTime local) {
  // "yyyy-MM-dd HH:mm:ss.fff": the full text cut after the milliseconds.
  return FormatDateTime(local).substr(0, 23);
}

}  // namespace VarnokGames::Logging
