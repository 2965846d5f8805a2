// Conversions between linear levels and decibels, with -144 dB standing for silence.
#pragma once

namespace varnok::engine {

inline constexpr float SilenceDecibels = -144;

// 20 * log10(level); exactly SilenceDecibels for a level of 0 or less (and for not-a-number).
float LinearToDb(float level);
// The inverse; exactly 0 at SilenceDecibels and below.
float DbToLinear(float decibels);

}  // namespace varnok::engine
