// The seeded source draws the same on every standard library and favours no index.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "util/random_source.h"

namespace varnok {
namespace {

TEST(SeededRandomSource, IndexesFollowOnlyTheEnginesStandardOutput) {
  // The engine's raw sequence is fixed by the standard: with the default seed its 10000th value is
  // 4123659995. Index(2^30) keeps every raw draw (2^32 is a multiple of it) and maps it to its
  // remainder, so the 10000th index is that value's remainder.
  SeededRandomSource again(std::mt19937::default_seed);
  const int32_t top = 1 << 30;
  int32_t last = 0;
  for (int i = 0; i < 10000; ++i) last = again.Index(top);
  EXPECT_EQ(last, static_cast<int32_t>(4123659995U % static_cast<uint32_t>(top)));
}

TEST(SeededRandomSource, ALargeRangeIsNotSkewedTowardsItsLowIndexes) {
  // 0x60000000 does not divide 2^32: a plain remainder would give the lowest 2^30 indexes three
  // raw values each and the rest two, so three quarters of the draws would land there instead of
  // two thirds.
  SeededRandomSource source(17);
  const int draws = 30000;
  int low = 0;
  for (int i = 0; i < draws; ++i) {
    const int32_t index = source.Index(0x60000000);
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 0x60000000);
    if (index < (1 << 30)) ++low;
  }
  EXPECT_NEAR(static_cast<double>(low) / draws, 2.0 / 3.0, 0.02);
}

TEST(SeededRandomSource, SmallRangesAreEvenAndValuesStayInBounds) {
  SeededRandomSource source(5);
  std::vector<int> counts(3);
  for (int i = 0; i < 30000; ++i) ++counts[static_cast<size_t>(source.Index(3))];
  for (int count : counts) EXPECT_NEAR(count, 10000, 400);
  EXPECT_EQ(source.Index(1), 0);
  EXPECT_EQ(source.Index(0), 0);
  for (int i = 0; i < 1000; ++i) {
    const float v = source.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
}

}  // namespace
}  // namespace varnok
