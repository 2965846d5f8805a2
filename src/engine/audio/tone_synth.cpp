/*
 * Renders tones into one clip: each is a waveform shaped by an envelope and added to a shared
 * buffer from its start time, so overlapping tones mix. The sum is scaled down at the end if it
 * exceeds the peak. The noise state carries over from tone to tone, so the order of noise tones
 * affects the samples.
 */
#include "engine/audio/tone_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace varnok::engine {
namespace {

float waveAt(Waveform wave, double phase, uint32_t& noise) {
  const double cycle = phase - std::floor(phase);
  switch (wave) {
    case Waveform::Sine:
      return static_cast<float>(std::sin(2 * std::numbers::pi * cycle));
    case Waveform::Triangle:
      // Cycles 0, 0.25, 0.5 and 0.75 give -1, 0, 1 and 0.
      return static_cast<float>(cycle < 0.5 ? 4 * cycle - 1 : 3 - 4 * cycle);
    case Waveform::Square:
      return cycle < 0.5 ? 0.6f : -0.6f;
    case Waveform::Noise:
      // A fixed linear congruential sequence: the same sound at every start.
      noise = noise * 1664525u + 1013904223u;
      // The top 24 bits, 0 to 16777215, divided by 8388608 give 0 to just under 2, shifted to [-1,
      // 1).
      return static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }
  return 0;
}

// Rises over `attack`, then falls as a squared curve to zero at the tone's end.
float envelopeAt(double t, double length, double attack) {
  if (t < attack) return static_cast<float>(t / attack);
  // Keeps the divisor positive when the attack lasts as long as the tone or longer.
  const double rest = std::max(length - attack, 1e-9);
  const double left = std::clamp(1 - (t - attack) / rest, 0.0, 1.0);
  return static_cast<float>(left * left);
}

}  // namespace

AudioClip Synthesize(std::span<const Tone> tones, int sampleRate, float peak) {
  AudioClip clip;
  clip.sampleRate = sampleRate;
  double end = 0;
  for (const Tone& tone : tones) end = std::max(end, static_cast<double>(tone.start + tone.length));
  clip.samples.assign(static_cast<size_t>(std::ceil(end * sampleRate)), 0.0f);
  uint32_t noise = 22222;
  for (const Tone& tone : tones) {
    const auto first = static_cast<size_t>(std::llround(tone.start * sampleRate));
    const auto count = static_cast<size_t>(std::llround(tone.length * sampleRate));
    double phase = 0;
    // Start and length are rounded separately: half a sample each gives 1 + 1 = 2, while the
    // buffer holds ceil(1) = 1, hence the second bound.
    for (size_t i = 0; i < count && first + i < clip.samples.size(); ++i) {
      const double t = static_cast<double>(i) / sampleRate;
      const double frequency = tone.frequency + (tone.endFrequency - tone.frequency) * (t / tone.length);
      clip.samples[first + i] += tone.gain * envelopeAt(t, tone.length, tone.attack) * waveAt(tone.wave, phase, noise);
      // Adding up cycles keeps the wave continuous while the frequency glides.
      phase += frequency / sampleRate;
    }
  }
  float loudest = 0;
  for (float s : clip.samples) loudest = std::max(loudest, std::abs(s));
  // A loudest sample of 1.6 against a peak of 0.8 halves the clip; quieter mixes keep their level.
  if (loudest > peak) {
    const float scale = peak / loudest;
    for (float& s : clip.samples) s *= scale;
  }
  return clip;
}

}  // namespace varnok::engine
