// Easing curves: shapes of progress from 0 to 1 over a normalised time, for animation keys and
// animated bars.
#pragma once

namespace varnok {

enum class Easing {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
};

// The curve at t, with t clamped to 0 ... 1. Every curve gives exactly 0 at 0 and 1 at 1; back and
// elastic curves overshoot in between.
float Ease(Easing curve, float t);

// from + (to - from) * Ease(curve, t).
float EaseBetween(Easing curve, float from, float to, float t);

}  // namespace varnok
