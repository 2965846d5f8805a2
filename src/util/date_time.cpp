/*
 * Turns tick counts into text and back. Dates are split into whole days, which the chrono calendar
 * converts through the Unix epoch, and a tick remainder that gives the time of day. The round-trip
 * form reuses the plain date format with two characters changed, and its parser accepts exactly
 * that fixed layout. Time spans have their own format, with optional sign, days and fraction.
 */
#include "util/date_time.h"

#include <chrono>
#include <cstdio>

namespace varnok {

std::string FormatDateTime(DateTime value) {
  constexpr int64_t daysFromYearOneToUnixEpoch = UnixEpochTicks / TicksPerDay;
  int64_t days = value.ticks / TicksPerDay;
  int64_t ticksOfDay = value.ticks % TicksPerDay;
  // Division truncates towards zero, but the time of day must not be negative. A value of -1 tick
  // becomes the last tick of the day before: days goes from 0 to -1 and the remainder to
  // TicksPerDay - 1.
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

std::string FormatRoundTripUtc(DateTime utc) {
  std::string text = FormatDateTime(utc);
  // Index 10 is the space after the date, which holds while the year prints as four characters.
  text[10] = 'T';
  return text + "Z";
}

std::optional<DateTime> ParseRoundTripUtc(std::string_view text) {
  // Here 'd' stands for any digit and every other character must match itself. Once this check
  // passes, number() can read its fixed positions without testing bounds or digits.
  constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd.dddddddZ";
  if (text.size() != shape.size()) return std::nullopt;
  for (size_t i = 0; i < shape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return std::nullopt;
  }
  const auto number = [text](size_t from, size_t count) {
    int64_t value = 0;
    for (size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const std::chrono::year_month_day date{std::chrono::year{static_cast<int>(number(0, 4))},
                                         std::chrono::month{static_cast<unsigned>(number(5, 2))},
                                         std::chrono::day{static_cast<unsigned>(number(8, 2))}};
  const int64_t hours = number(11, 2);
  const int64_t minutes = number(14, 2);
  const int64_t seconds = number(17, 2);
  // ok() knows month lengths and leap years, so 2023-02-29 is refused. A leap second written as 60
  // is refused too.
  if (!date.ok() || date.year() < std::chrono::year{1} || hours > 23 || minutes > 59 || seconds > 59) {
    return std::nullopt;
  }
  const int64_t unixDays = std::chrono::sys_days{date}.time_since_epoch().count();
  // The seven fraction digits are added directly as ticks, mirroring how FormatDateTime prints
  // them.
  return DateTime{UnixEpochTicks + unixDays * TicksPerDay +
                  ((hours * 60 + minutes) * 60 + seconds) * TicksPerSecond + number(20, 7)};
}

std::string FormatTimeSpan(TimeSpan value) {
  const bool negative = value.ticks < 0;
  // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude doesn't
  // fit the signed type.
  const uint64_t ticks =
      negative ? 0 - static_cast<uint64_t>(value.ticks) : static_cast<uint64_t>(value.ticks);
  const uint64_t seconds = ticks / TicksPerSecond;
  const uint64_t fraction = ticks % TicksPerSecond;
  const uint64_t days = seconds / 86'400;
  char text[64];
  // length is the offset at which the next part is appended. Days and fraction are left out when
  // zero: 90,061 seconds print as "1.01:01:01", 3,661 seconds as "01:01:01".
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
