// Amounts and time spans as the screens show them.
#include "util/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace varnok {
namespace {

TEST(NumberFormat, AmountsReadWithTheirSuffix) {
  struct Case {
    double value;
    std::string text;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Case> table{
      {0.99, "0"},          {-5, "0"},           {nan, "0"},           {-inf, "0"},
      {1, "1"},             {12.5, "12"},        {2.5, "2"},           {3.5, "4"},
      {999.4, "999"},       {999.5, "1000"},     {1000, "1.00K"},      {1234567, "1.23M"},
      {999999, "1000.00K"}, {1e9, "1.00B"},      {2.5e12, "2.50T"},    {1e15, "1.00aa"},
      {1e18, "1.00ab"},     {1e93, "1.00ba"},    {1.5e308, "150.00dt"}, {inf, "Infinity"},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(NumberFormatUtil::DoubleToFormatedString(c.value), c.text);
  }
}

// From index 5 on the suffixes are letter pairs counted in base 26: 299 - 5 = 294 = 11 * 26 + 8,
// which is l and i. An index outside 0 to 299 gives an empty text.
TEST(NumberFormat, TheSuffixTableHoldsThreeHundredEntries) {
  EXPECT_EQ(NumberFormatUtil::Suffix(0), "");
  EXPECT_EQ(NumberFormatUtil::Suffix(4), "T");
  EXPECT_EQ(NumberFormatUtil::Suffix(5), "aa");
  EXPECT_EQ(NumberFormatUtil::Suffix(30), "az");
  EXPECT_EQ(NumberFormatUtil::Suffix(31), "ba");
  EXPECT_EQ(NumberFormatUtil::Suffix(299), "li");
  EXPECT_EQ(NumberFormatUtil::Suffix(300), "");
  EXPECT_EQ(NumberFormatUtil::Suffix(-1), "");
}

// Fractions of a second are cut, not rounded, so 3599.9 stays at 59:59. Larger units appear only
// once they are reached, but all units below the largest are then written, zeros included. A
// negative span gets one sign in front.
TEST(NumberFormat, TimeSpansInTheShortAndTheLongFormat) {
  struct Case {
    double seconds;
    std::string shortText;
    std::string longText;
  };
  const std::vector<Case> table{
      {0, "00:00", "00s"},
      {59, "00:59", "59s"},
      {60, "01:00", "01m 00s"},
      {3599.9, "59:59", "59m 59s"},
      {3605, "01:00:05", "01h 00m 05s"},
      {3723, "01:02:03", "01h 02m 03s"},
      {86400, "1 00:00:00", "1d 00h 00m 00s"},
      {2 * 86400 + 3 * 3600, "2 03:00:00", "2d 03h 00m 00s"},
      {12 * 86400 + 10 * 3600 + 11 * 60 + 12, "12 10:11:12", "12d 10h 11m 12s"},
      {-75, "-01:15", "-01m 15s"},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.seconds);
    const TimeSpan span = TimeSpan::FromSeconds(c.seconds);
    EXPECT_EQ(NumberFormatUtil::TimespanToShortFormatedString(span), c.shortText);
    EXPECT_EQ(NumberFormatUtil::TimespanToLongFormatedString(span), c.longText);
  }
  // The smallest tick count has no positive counterpart in 64 bits, so a plain negation would
  // overflow; only the sign is checked here.
  EXPECT_EQ(NumberFormatUtil::TimespanToShortFormatedString(TimeSpan{INT64_MIN}).front(), '-');
}

}  // namespace
}  // namespace varnok
