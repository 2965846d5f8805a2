#include "core/local_date_time.h"

#include <chrono>
#include <cstdio>

#include "engine/core/clock.h"
#include "engine/core/time_zone.h"

namespace VarnokGames::Logging {

using varnok::DateTime;
using varnok::TicksPerDay;
using varnok::TicksPerSecond;
using varnok::UnixEpochTicks;

DateTime LocalNow() {
  const int64_t utc = varnok::engine::SystemClock().UtcTicks();
  return DateTime{varnok::engine::SystemTimeZone().ToLocalTicks(utc)};
}

std::string FormatLocalDateTime(DateTime local) {
  using namespace std::chrono;
  // Floor division keeps times before the Unix epoch on the right day.
  const int64_t sinceEpoch = local.ticks - UnixEpochTicks;
  int64_t days = sinceEpoch / TicksPerDay;
  if (sinceEpoch % TicksPerDay < 0) --days;
  const int64_t ticksOfDay = sinceEpoch - days * TicksPerDay;
  const year_month_day date{sys_days{duration<int64_t, std::ratio<86400>>{days}}};
  const int64_t millisecondsOfDay = ticksOfDay / (TicksPerSecond / 1000);

  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d.%03d",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()),
                static_cast<int>(millisecondsOfDay / 3'600'000),
                static_cast<int>(millisecondsOfDay / 60'000 % 60),
                static_cast<int>(millisecondsOfDay / 1000 % 60),
                static_cast<int>(millisecondsOfDay % 1000));
  return text;
}

}  // namespace VarnokGames::Logging
