/*
 * Derives the round's figures from the authored mini-game values; the match cap feeds both score
 * limits, so a cap of 0 makes them 0 too.
 */
#include "game/balancing/mini_game_balancing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace varnok::balancing {
namespace {

int32_t clampToInt32(double value) {
  // The negated test also sends NaN to 0, which the cast below could not convert.
  if (!(value > 0)) return 0;
  return static_cast<int32_t>(std::min<double>(value, std::numeric_limits<int32_t>::max()));
}

}  // namespace

float GlobalMiniGameBalancing::RoundSeconds() const {
  return static_cast<float>(symbolMatchDuration.ToTimeSpan().TotalSeconds());
}

int32_t GlobalMiniGameBalancing::MaxMatchesPerGame() const {
  const double quotient =
      symbolMatchDuration.ToTimeSpan().TotalSeconds() / static_cast<double>(minimumMatchTime);
  if (!std::isfinite(quotient)) return 0;
  return clampToInt32(std::trunc(quotient));
}

int32_t GlobalMiniGameBalancing::MaxScore() const {
  return clampToInt32(double{1} * MaxMatchesPerGame() * scorePerMatch);
}

int32_t GlobalMiniGameBalancing::MaxBonusScore() const {
  const int32_t matches = MaxMatchesPerGame();
  if (matches < 1) return 0;
  // With 12 matches, a time score of 50 and a streak score of 10 this gives 50 + 10 * 11 = 160.
  return clampToInt32(double{1} * scoreForTime + double{1} * scoreForStreak * (matches - 1));
}

}  // namespace varnok::balancing
