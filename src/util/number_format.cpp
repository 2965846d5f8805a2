#include "util/number_format.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace varnok {
namespace {

std::array<std::string, NumberFormatUtil::SuffixCount> buildNumberLookup() {
  std::array<std::string, NumberFormatUtil::SuffixCount> table{"", "K", "M", "B", "T"};
  int index = 5;
  for (char first = 'a'; index < NumberFormatUtil::SuffixCount; ++first) {
    for (char second = 'a'; second <= 'z' && index < NumberFormatUtil::SuffixCount; ++second) {
      table[index++] = std::string{first, second};
    }
  }
  return table;
}

const std::array<std::string, NumberFormatUtil::SuffixCount>& numberLookup() {
  static const auto table = buildNumberLookup();
  return table;
}

std::string twoDigits(int64_t value) {
  return value <= 9 ? "0" + std::to_string(value) : std::to_string(value);
}

// The parts of a span as a clock shows them; the sign is kept apart.
struct SpanParts {
  bool negative;
  int64_t days, hours, minutes, seconds;
  int64_t totalHours, totalMinutes;
};

SpanParts partsOf(TimeSpan span) {
  // The size of the most negative span does not fit: it is one tick short, which no clock shows.
  const int64_t ticks = span.ticks < 0 ? (span.ticks == INT64_MIN ? INT64_MAX : -span.ticks)
                                       : span.ticks;
  const int64_t totalSeconds = ticks / TicksPerSecond;
  return SpanParts{span.ticks < 0,
                   totalSeconds / 86400,
                   totalSeconds / 3600 % 24,
                   totalSeconds / 60 % 60,
                   totalSeconds % 60,
                   totalSeconds / 3600,
                   totalSeconds / 60};
}

}  // namespace

const std::string& NumberFormatUtil::Suffix(int index) {
  static const std::string none;
  return index >= 0 && index < SuffixCount ? numberLookup()[index] : none;
}

std::string NumberFormatUtil::DoubleToFormatedString(double d) {
  if (!(d >= 1)) return "0";  // also NaN
  if (std::isinf(d)) return "Infinity";
  if (d < 1000) {
    // nearbyint rounds in the default mode: to nearest, halves to even.
    return std::to_string(static_cast<int64_t>(std::nearbyint(d)));
  }
  // d is finite and at least 1000 here, so the power lies in 1 ... 102 and fits the table.
  const int b = static_cast<int>(std::trunc(std::log10(d))) / 3;
  const double v = d / std::pow(10.0, 3 * b);
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text + Suffix(b);
}

std::string NumberFormatUtil::TimespanToShortFormatedString(TimeSpan span) {
  const SpanParts parts = partsOf(span);
  std::string text = parts.negative ? "-" : "";
  if (parts.days >= 1) text += std::to_string(parts.days) + " ";
  if (parts.totalHours >= 1) text += twoDigits(parts.hours) + ":";
  return text + twoDigits(parts.minutes) + ":" + twoDigits(parts.seconds);
}

std::string NumberFormatUtil::TimespanToLongFormatedString(TimeSpan span) {
  const SpanParts parts = partsOf(span);
  std::string text = parts.negative ? "-" : "";
  if (parts.days >= 1) text += std::to_string(parts.days) + "d ";
  if (parts.totalHours >= 1) text += twoDigits(parts.hours) + "h ";
  if (parts.totalMinutes >= 1) text += twoDigits(parts.minutes) + "m ";
  return text + twoDigits(parts.seconds) + "s";
}

}  // namespace varnok
