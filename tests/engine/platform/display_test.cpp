#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "engine/platform/display.h"

namespace varnok::engine {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr int fallback = 8;  // 96 / 11.5 = 8.35

struct DragCase {
  float dpi;
  int pixels;
};

TEST(DragThreshold, TruncatesDensityOverElevenAndAHalf) {
  const DragCase cases[] = {
      {115.0f, 10},
      {100.0f, 8},
      {114.9f, 9},
      {11.5f, 1},
      {23.0f, 2},
      {480.0f, 41},
      // Tiny densities still need some movement.
      {1.0f, 1},
      {1e-30f, 1},
      {std::numeric_limits<float>::denorm_min(), 1},
      // Unusable densities: the desktop fallback.
      {0.0f, fallback},
      {-0.0f, fallback},
      {-5.0f, fallback},
      {nan, fallback},
      {-nan, fallback},
      {inf, fallback},
      {-inf, fallback},
      // The quotient leaves the int range: saturated, not converted.
      {1e30f, INT_MAX},
      {std::numeric_limits<float>::max(), INT_MAX},
      // The largest quotient below 2^31 (2147483520) still converts; 2^31 does not.
      {2147483520.0f * 11.5f, 2147483520},
      {2147483648.0f * 11.5f, INT_MAX},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DragThresholdPixels(c.dpi), c.pixels) << "dpi " << c.dpi;
  }
}

}  // namespace
}  // namespace varnok::engine
