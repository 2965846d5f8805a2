// Date-times and time spans as tick counts: 100-nanosecond intervals, date-times counted from
// 0001-01-01 00:00:00. Only the ticks are stored; whether a value is UTC or local is the caller's
// knowledge (stored times are UTC).
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnok {

inline constexpr int64_t TicksPerSecond = 10'000'000;
inline constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
inline constexpr int64_t TicksPerDay = 24 * 60 * TicksPerMinute;
// Ticks from 0001-01-01 to the Unix epoch 1970-01-01.
inline constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;
// 9999-12-31 23:59:59.9999999 UTC, the last moment a date-time holds.
inline constexpr int64_t MaxDateTimeTicks = 3'155'378'975'999'999'999;

struct TimeSpan {
  int64_t ticks = 0;

  static constexpr TimeSpan FromSeconds(double seconds) {
    return TimeSpan{static_cast<int64_t>(seconds * static_cast<double>(TicksPerSecond))};
  }
  constexpr double TotalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }
  constexpr double TotalMinutes() const { return static_cast<double>(ticks) / TicksPerMinute; }

  constexpr auto operator<=>(const TimeSpan&) const = default;
  constexpr TimeSpan operator+(TimeSpan o) const { return {ticks + o.ticks}; }
  constexpr TimeSpan operator-(TimeSpan o) const { return {ticks - o.ticks}; }
};

struct DateTime {
  int64_t ticks = 0;  // 0 is the minimum date

  static constexpr DateTime FromUnixSeconds(double seconds) {
    return DateTime{UnixEpochTicks + TimeSpan::FromSeconds(seconds).ticks};
  }
  constexpr double ToUnixSeconds() const {
    return static_cast<double>(ticks - UnixEpochTicks) / TicksPerSecond;
  }

  constexpr auto operator<=>(const DateTime&) const = default;
  constexpr DateTime operator+(TimeSpan d) const { return {ticks + d.ticks}; }
  constexpr DateTime operator-(TimeSpan d) const { return {ticks - d.ticks}; }
  constexpr TimeSpan operator-(DateTime o) const { return {ticks - o.ticks}; }
};

// "yyyy-MM-dd HH:mm:ss.fffffff", every tick shown.
std::string FormatDateTime(DateTime value);
// The ISO 8601 round-trip text of a universal time: "yyyy-MM-ddTHH:mm:ss.fffffffZ".
std::string FormatRoundTripUtc(DateTime utc);
// Exactly that form, with a real date and time of day; none for anything else.
std::optional<DateTime> ParseRoundTripUtc(std::string_view text);
// "[-][d.]hh:mm:ss[.fffffff]": days and the fraction only where they are not zero.
std::string FormatTimeSpan(TimeSpan value);

}  // namespace varnok
