/*
 * Checks that the UTC text form of a DateTime and its parser are exact inverses, and that the
 * parser accepts no other spelling. The first test runs each value through both directions, the
 * second feeds the parser near misses that must give nullopt.
 */
#include "util/date_time.h"

#include <gtest/gtest.h>

namespace varnok {
namespace {

TEST(RoundTripTime, FormatsUniversalTimeWithSevenFractionDigitsAndReadsItBack) {
  // One tick is 100 ns, so adding 1234567 ticks to a whole second reads as .1234567. A default
  // DateTime is the start of year 1, and the last row is the final tick of a leap day.
  const struct {
    DateTime value;
    const char* text;
  } cases[] = {
      {DateTime::FromUnixSeconds(0), "1970-01-01T00:00:00.0000000Z"},
      {DateTime{DateTime::FromUnixSeconds(1773138615).ticks + 1234567}, "2026-03-10T10:30:15.1234567Z"},
      {DateTime{}, "0001-01-01T00:00:00.0000000Z"},
      {DateTime{DateTime::FromUnixSeconds(951868799).ticks + 9999999}, "2000-02-29T23:59:59.9999999Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatRoundTripUtc(c.value), c.text);
    EXPECT_EQ(ParseRoundTripUtc(c.text), c.value) << c.text;
  }
}

// Most rows differ from a valid text in one spot: a missing Z, a space for the T, too few or too
// many fraction digits, a field out of range. 2026 is no leap year, so its 29 February fails, and
// a sign may not stand in for a digit.
TEST(RoundTripTime, AnythingButThatExactFormIsRefused) {
  for (const char* text : {"", "garbage", "2026-03-10T10:30:15.1234567", "2026-03-10 10:30:15.1234567Z",
                           "2026-03-10T10:30:15Z", "2026-03-10T10:30:15.12345678Z", "2026-13-10T10:30:15.1234567Z",
                           "2026-02-29T10:30:15.1234567Z", "2026-03-10T24:00:00.0000000Z",
                           "2026-03-10T10:60:15.1234567Z", "2026-03-10T10:30:60.1234567Z",
                           "0000-01-01T00:00:00.0000000Z", "2026-03-1xT10:30:15.1234567Z",
                           "+026-03-10T10:30:15.1234567Z"}) {
    EXPECT_EQ(ParseRoundTripUtc(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace varnok
