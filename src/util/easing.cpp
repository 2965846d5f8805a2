#include "util/easing.h"

#include <cmath>
#include <numbers>

namespace varnok {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;
// Overshoot of the back curves: about 10 % beyond the target.
constexpr float BackOvershoot = 1.70158f;
constexpr float BackOvershootInOut = BackOvershoot * 1.525f;
// One elastic oscillation per third of the time (in/out) or per 4.5th (in-out).
constexpr float ElasticPeriod = 2 * Pi / 3;
constexpr float ElasticPeriodInOut = 2 * Pi / 4.5f;

float inBack(float t) { return (BackOvershoot + 1) * t * t * t - BackOvershoot * t * t; }

float inElastic(float t) {
  return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * ElasticPeriod);
}

float inOut(float t, float (*in)(float)) {
  return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float evaluate(Easing curve, float t) {
  switch (curve) {
    case Easing::Linear: return t;
    case Easing::InQuad: return t * t;
    case Easing::OutQuad: return 1 - (1 - t) * (1 - t);
    case Easing::InOutQuad: return inOut(t, [](float x) { return x * x; });
    case Easing::InCubic: return t * t * t;
    case Easing::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Easing::InOutCubic: return inOut(t, [](float x) { return x * x * x; });
    case Easing::InSine: return 1 - std::cos(t * Pi / 2);
    case Easing::OutSine: return std::sin(t * Pi / 2);
    case Easing::InOutSine: return -(std::cos(Pi * t) - 1) / 2;
    case Easing::InBack: return inBack(t);
    case Easing::OutBack: return 1 - inBack(1 - t);
    case Easing::InOutBack:
      return inOut(t, [](float x) {
        return x * x * ((BackOvershootInOut + 1) * x - BackOvershootInOut);
      });
    case Easing::InElastic: return inElastic(t);
    case Easing::OutElastic: return 1 - inElastic(1 - t);
    case Easing::InOutElastic:
      return inOut(t, [](float x) {
        return -std::pow(2.0f, 10 * x - 10) * std::sin((x * 10 - 11.125f) * ElasticPeriodInOut);
      });
  }
  return t;
}

}  // namespace

float Ease(Easing curve, float t) {
  // Exact endpoints: the formulas above are off by rounding there, and a value that ends at
  // 0.99999 leaves a widget one pixel short.
  if (!(t > 0)) return 0;  // also NaN
  if (t >= 1) return 1;
  return evaluate(curve, t);
}

float EaseBetween(Easing curve, float from, float to, float t) {
  return from + (to - from) * Ease(curve, t);
}

double ValueEasing::Value() const {
  if (Finished()) return to;
  return from + (to - from) * static_cast<double>(Ease(curve, elapsed / duration));
}

}  // namespace varnok
