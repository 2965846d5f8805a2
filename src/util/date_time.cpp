#include "util/date_time.h"

#include <chrono>
#include <cstdio>

namespace varnok {

std::string FormatDateTime(DateTime value) {
  constexpr int64_t daysFromYearOneToUnixEpoch = UnixEpochTicks / TicksPerDay;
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

std::string FormatTimeSpan(TimeSpan value) {
  const bool negative = value.ticks < 0;
  const uint64_t ticks =
      negative ? 0 - static_cast<uint64_t>(value.ticks) : static_cast<uint64_t>(value.ticks);
  const uint64_t seconds = ticks / TicksPerSecond;
  const uint64_t fraction = ticks % TicksPerSecond;
  const uint64_t days = seconds / 86'400;
  char text[64];
  int length = std::snprintf(text, sizeof(text), "%s", negative ? "-" : "");
  if (days > 0) {
    length += std::snprintf(text + length, sizeof(text) - length, "%llu.",
                            static_cast<unsigned long long>(days));
  }
  length += std::snprintf(text + length, sizeof(text) - length, "%02d:%02d:%02d",
                          int(seconds / 3600 % 24), int(seconds / 60 % 60), int(seconds % 60));
  if (fraction > 0) std::snprintf(text + length, sizeof(text) - length, ".%07d", int(fraction));
  return text;
}

}  // namespace varnok
