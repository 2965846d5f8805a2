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

// A value that moves from one amount to another over a duration, advanced by the caller's frame
// time: the displays of amounts and the animated bars run one each.
class ValueEasing {
 public:
  // A duration at or below zero ends at once.
  ValueEasing(double from, double to, float duration, Easing curve = Easing::Linear)
      : from(from), to(to), duration(duration), curve(curve) {}

  void Advance(float dt) { elapsed += dt; }
  // Exactly `to` once finished.
  double Value() const;
  bool Finished() const { return !(elapsed < duration); }
  double Target() const { return to; }

 private:
  double from;
  double to;
  float duration;
  Easing curve;
  float elapsed = 0;
};

}  // namespace varnok
