// Sounds made from tones instead of sample files: each tone a waveform sliding from one pitch to
// another under a short attack and a decay, summed, then scaled down when the sum would clip.
#pragma once

#include <span>

#include "engine/audio/audio_clip.h"

namespace varnok::engine {

enum class Waveform { Sine, Triangle, Square, Noise };

struct Tone {
  float start = 0;  // seconds into the clip
  float length = 0.1f;
  float frequency = 440;     // Hz at the start
  float endFrequency = 440;  // Hz at the end, sliding linearly
  float gain = 0.5f;
  Waveform wave = Waveform::Sine;
  float attack = 0.005f;  // seconds of fade-in; the rest decays to silence at the end
};

// The clip as long as its last tone lasts. Its loudest sample is at most `peak` in size; each
// tone starts and ends at silence, so the clip does not click (and loops cleanly when its tones
// end where it ends).
AudioClip Synthesize(std::span<const Tone> tones, int sampleRate, float peak = 0.8f);

}  // namespace varnok::engine
