/*
 * Checks the easing curves as pure functions of time, then the two ways of applying them to a
 * range. The curve tests fix the end points, sample values in between and the symmetry that ties
 * the In, Out and InOut forms together. EaseBetween maps a curve onto a start and an end value,
 * while ValueEasing keeps its own elapsed time and is moved on by Advance.
 */
#include "util/easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace varnok {
namespace {

// Listed by hand, so a curve added to the enum gets its end points checked only once it is added
// here too.
constexpr Easing AllCurves[] = {
    Easing::Linear,     Easing::InQuad,    Easing::OutQuad,    Easing::InOutQuad,
    Easing::InCubic,    Easing::OutCubic,  Easing::InOutCubic, Easing::InSine,
    Easing::OutSine,    Easing::InOutSine, Easing::InBack,     Easing::OutBack,
    Easing::InOutBack,  Easing::InElastic, Easing::OutElastic, Easing::InOutElastic,
};

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndClampsTime) {
  for (const Easing curve : AllCurves) {
    const int id = static_cast<int>(curve);
    EXPECT_EQ(Ease(curve, 0), 0) << id;
    EXPECT_EQ(Ease(curve, 1), 1) << id;
    EXPECT_EQ(Ease(curve, -3), 0) << id;
    EXPECT_EQ(Ease(curve, 7), 1) << id;
    // NaN compares false with everything, so a clamp made only of less-than and greater-than tests
    // would let it through; the result has to be 0.
    EXPECT_EQ(Ease(curve, std::numeric_limits<float>::quiet_NaN()), 0) << id;
    // Continuous at the ends: just inside them the value is close to the end value.
    EXPECT_NEAR(Ease(curve, 1e-4f), 0, 2e-3) << id;
    EXPECT_NEAR(Ease(curve, 1 - 1e-4f), 1, 2e-3) << id;
  }
}

// InOut curves squeeze the In form into the first half: InOutQuad at 0.25 is 2 * 0.25 * 0.25 =
// 0.125. Back and elastic curves leave the range 0 to 1 on purpose, as with InBack's -0.0877 at
// 0.5, so results must not be clamped, only the time.
TEST(Easing, KnownValuesInBetween) {
  struct Case {
    Easing curve;
    float t;
    float expected;
  };
  const Case cases[] = {
      {Easing::Linear, 0.3f, 0.3f},
      {Easing::InQuad, 0.5f, 0.25f},
      {Easing::OutQuad, 0.5f, 0.75f},
      {Easing::InOutQuad, 0.25f, 0.125f},
      {Easing::InOutQuad, 0.75f, 0.875f},
      {Easing::InCubic, 0.5f, 0.125f},
      {Easing::OutCubic, 0.5f, 0.875f},
      {Easing::InOutCubic, 0.25f, 0.0625f},
      {Easing::InSine, 0.5f, 1 - std::sqrt(0.5f)},
      {Easing::OutSine, 0.5f, std::sqrt(0.5f)},
      {Easing::InOutSine, 0.5f, 0.5f},
      {Easing::InBack, 0.5f, -0.0876975f},
      {Easing::OutBack, 0.5f, 1.0876975f},
      {Easing::InOutBack, 0.5f, 0.5f},
      {Easing::OutElastic, 0.1f, 1.25f},
      {Easing::InElastic, 0.9f, -0.25f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Ease(c.curve, c.t), c.expected, 1e-5) << static_cast<int>(c.curve) << " at " << c.t;
  }
}

// An Out curve is its In curve turned by half a circle: InQuad at 0.25 is 0.0625, so OutQuad at
// 0.75 is 1 - 0.0625 = 0.9375. An InOut curve is its own mirror image.
TEST(Easing, InAndOutMirrorEachOtherAndInOutIsSymmetric) {
  const std::pair<Easing, Easing> pairs[] = {{Easing::InQuad, Easing::OutQuad},
                                             {Easing::InCubic, Easing::OutCubic},
                                             {Easing::InSine, Easing::OutSine},
                                             {Easing::InBack, Easing::OutBack},
                                             {Easing::InElastic, Easing::OutElastic}};
  const Easing inOut[] = {Easing::InOutQuad, Easing::InOutCubic, Easing::InOutSine, Easing::InOutBack,
                          Easing::InOutElastic};
  for (float t = 0.05f; t < 1; t += 0.1f) {
    for (const auto& [in, out] : pairs) {
      EXPECT_NEAR(Ease(out, t), 1 - Ease(in, 1 - t), 1e-5) << static_cast<int>(in) << " at " << t;
    }
    for (const Easing curve : inOut) {
      EXPECT_NEAR(Ease(curve, t), 1 - Ease(curve, 1 - t), 1e-5) << static_cast<int>(curve) << " at " << t;
    }
  }
}

TEST(Easing, BetweenMapsOntoTheRange) {
  // InQuad at 0.5 is 0.25, and 10 + 20 * 0.25 = 15. The next line runs downwards, from 1 to -1,
  // and the last has a time past 1, which must land on the end value itself.
  EXPECT_FLOAT_EQ(EaseBetween(Easing::InQuad, 10, 30, 0.5f), 15);
  EXPECT_FLOAT_EQ(EaseBetween(Easing::Linear, 1, -1, 0.25f), 0.5f);
  EXPECT_EQ(EaseBetween(Easing::OutBack, 3, 8, 2), 8);
}

}  // namespace
}  // namespace varnok

namespace varnok {
namespace {

TEST(ValueEasing, MovesFromItsStartToItsTargetAndEndsExactlyThere) {
  ValueEasing easing(100, 300, 0.5f);
  EXPECT_EQ(easing.Value(), 100);
  easing.Advance(0.25f);
  // 0.25 of 0.5 seconds is half the way, and half of the distance from 100 to 300 is 100.
  EXPECT_DOUBLE_EQ(easing.Value(), 200);
  EXPECT_FALSE(easing.Finished());
  // Brings the elapsed time to 0.55, beyond the duration of 0.5.
  easing.Advance(0.3f);
  EXPECT_TRUE(easing.Finished());
  EXPECT_EQ(easing.Value(), 300) << "no overshoot past the end of a linear easing";

  // With no duration the easing is finished and at its target before any Advance.
  ValueEasing instant(1, 2, 0);
  EXPECT_TRUE(instant.Finished());
  EXPECT_EQ(instant.Value(), 2) << "a zero duration never divides by zero";
}

}  // namespace
}  // namespace varnok
