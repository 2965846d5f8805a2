#include "util/date_time.h"

#include <chrono>
#include <cstdio>

namespace varnok {

std::string FormatDateTime(DateTime value) {
  constexpr int64_t daysFromYearOneToUnixEpoch = 719'162;
  int64_t days = value.ticks / TicksPerDay;
  int64_t ticksOfDay = value.ticks % TicksPerDay;
  if (ticksOfDay < 0) {
    ticksOfDay += TicksPerDay;
    --days;
  }
  const std::chrono::year_month_day date{std::chrono::sys_days{
      std::chrono::days{static_cast<int>(days - daysFromYearOneToUnixEpoch)}}};
  const int64_t seconds = ticksOfDay / TicksPerSecond;
  char text[64];
  std::snprintf(text, sizeof(text), "%04d-%02u-%02u %02d:%02d:%02d.%07d", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), int(seconds / 3600),
                int(seconds / 60 % 60), int(seconds % 60), int(ticksOfDay % TicksPerSecond));
  return text;
}

}  // namespace varnok
