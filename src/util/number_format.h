// How amounts and time spans read on screen: large amounts with a suffix per power of 1000, small
// ones as whole numbers, and a short and a long clock-style time format.
#pragma once

#include <string>

#include "util/date_time.h"

namespace varnok {

class NumberFormatUtil {
 public:
  // Suffixes per power of 1000: "", "K", "M", "B", "T", then "aa", "ab", ... up to "li".
  static constexpr int SuffixCount = 300;

  // Below 1 (and NaN) "0"; below 1000 the whole number, halves to even; otherwise the amount
  // scaled by its power of 1000 with two decimals and that power's suffix. The scale is chosen
  // before rounding, so 999999 reads "1000.00K". Positive infinity reads "Infinity".
  static std::string DoubleToFormatedString(double d);
  // The suffix of power `index` of 1000; empty outside the table.
  static const std::string& Suffix(int index);

  // "[d ][hh:]mm:ss": days once the span reaches a day, hours once it reaches an hour. A negative
  // span reads as its size with a leading "-".
  static std::string TimespanToShortFormatedString(TimeSpan span);
  // "[dd ][hhh ][mmm ]sss" with the units d, h, m and s after each value, e.g. "01h 00m 05s".
  static std::string TimespanToLongFormatedString(TimeSpan span);
};

}  // namespace varnok
