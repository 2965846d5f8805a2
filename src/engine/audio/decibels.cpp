/*
 * Converts by 20 dB per factor of ten in level, so 0.1 is -20 dB.
 */
#include "engine/audio/decibels.h"

#include <cmath>

namespace varnok::engine {

float LinearToDb(float level) {
  if (!(level > 0)) return SilenceDecibels;
  return 20 * std::log10(level);
}

float DbToLinear(float decibels) {
  // The negated test also turns not-a-number into 0.
  if (!(decibels > SilenceDecibels)) return 0;
  return std::pow(10.0f, decibels / 20);
}

}  // namespace varnok::engine
