#include "ui/game_sounds.h"

#include <cmath>
#include <vector>

#include "engine/audio/tone_synth.h"

namespace varnok::ui::sounds {
namespace {

using engine::Tone;
using engine::Waveform;

// Equal temperament from A4 = 440 Hz; `semitones` above (or below) A4.
float note(int semitones) { return 440.0f * std::pow(2.0f, static_cast<float>(semitones) / 12.0f); }

std::vector<Tone> tap() {
  return {{.start = 0, .length = 0.05f, .frequency = 1200, .endFrequency = 700, .gain = 0.5f},
          {.start = 0, .length = 0.012f, .frequency = 1, .endFrequency = 1, .gain = 0.12f, .wave = Waveform::Noise,
           .attack = 0.001f}};
}

// A dull low knock, falling.
std::vector<Tone> refused() {
  return {{.start = 0, .length = 0.09f, .frequency = 220, .endFrequency = 150, .gain = 0.45f, .wave = Waveform::Triangle},
          {.start = 0, .length = 0.015f, .frequency = 1, .endFrequency = 1, .gain = 0.08f, .wave = Waveform::Noise,
           .attack = 0.001f}};
}

// Two bright coin notes, the second ringing on.
std::vector<Tone> delivery() {
  return {{.start = 0, .length = 0.09f, .frequency = note(14), .endFrequency = note(14), .gain = 0.45f,
           .wave = Waveform::Triangle},
          {.start = 0.07f, .length = 0.3f, .frequency = note(19), .endFrequency = note(19), .gain = 0.45f,
           .wave = Waveform::Triangle}};
}

// A rising sweep under a quick major arpeggio.
std::vector<Tone> upgrade() {
  std::vector<Tone> tones{{.start = 0, .length = 0.28f, .frequency = 330, .endFrequency = 880, .gain = 0.18f,
                           .wave = Waveform::Square, .attack = 0.02f}};
  const int steps[] = {3, 7, 10, 15};  // C5 E5 G5 C6
  for (int i = 0; i < 4; ++i) {
    tones.push_back({.start = 0.05f * static_cast<float>(i), .length = 0.16f, .frequency = note(steps[i]),
                     .endFrequency = note(steps[i]), .gain = 0.35f});
  }
  return tones;
}

// A fanfare: a climbing arpeggio and a held chord.
std::vector<Tone> levelUp() {
  std::vector<Tone> tones;
  const int steps[] = {-2, 2, 5, 10};  // G4 B4 D5 G5
  for (int i = 0; i < 4; ++i) {
    tones.push_back({.start = 0.11f * static_cast<float>(i), .length = 0.18f, .frequency = note(steps[i]),
                     .endFrequency = note(steps[i]), .gain = 0.35f, .wave = Waveform::Triangle});
  }
  for (const int step : {10, 14, 17}) {
    tones.push_back({.start = 0.44f, .length = 0.6f, .frequency = note(step), .endFrequency = note(step), .gain = 0.25f,
                     .wave = Waveform::Triangle, .attack = 0.02f});
  }
  return tones;
}

// Two falling square blips, a warning.
std::vector<Tone> alarm() {
  return {{.start = 0, .length = 0.14f, .frequency = 880, .endFrequency = 620, .gain = 0.3f, .wave = Waveform::Square},
          {.start = 0.16f, .length = 0.14f, .frequency = 880, .endFrequency = 620, .gain = 0.3f,
           .wave = Waveform::Square}};
}

// A noise burst over a falling rumble.
std::vector<Tone> explosion() {
  return {{.start = 0, .length = 0.35f, .frequency = 1, .endFrequency = 1, .gain = 0.5f, .wave = Waveform::Noise,
           .attack = 0.002f},
          {.start = 0, .length = 0.4f, .frequency = 160, .endFrequency = 40, .gain = 0.45f, .wave = Waveform::Triangle,
           .attack = 0.002f}};
}

// A quick rising arpeggio ending on a held note.
std::vector<Tone> victory() {
  std::vector<Tone> tones;
  const int steps[] = {3, 7, 10};  // C5 E5 G5
  for (int i = 0; i < 3; ++i) {
    tones.push_back({.start = 0.09f * static_cast<float>(i), .length = 0.14f, .frequency = note(steps[i]),
                     .endFrequency = note(steps[i]), .gain = 0.35f, .wave = Waveform::Triangle});
  }
  tones.push_back({.start = 0.27f, .length = 0.5f, .frequency = note(15), .endFrequency = note(15), .gain = 0.35f,
                   .wave = Waveform::Triangle, .attack = 0.01f});
  return tones;
}

// Eight seconds of soft chords (C, A minor, F, G) with a slow bass; every tone ends inside the
// loop, so it repeats without a seam.
std::vector<Tone> music() {
  std::vector<Tone> tones;
  const std::vector<std::vector<int>> chords{{3, 7, 10}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}};
  const int bass[] = {-21, -24, -28, -26};
  for (size_t bar = 0; bar < chords.size(); ++bar) {
    const float start = 2.0f * static_cast<float>(bar);
    for (const int step : chords[bar]) {
      tones.push_back({.start = start, .length = 1.95f, .frequency = note(step - 12), .endFrequency = note(step - 12),
                       .gain = 0.12f, .attack = 0.4f});
    }
    tones.push_back({.start = start, .length = 1.9f, .frequency = note(bass[bar]), .endFrequency = note(bass[bar]),
                     .gain = 0.2f, .wave = Waveform::Triangle, .attack = 0.05f});
    // A plucked melody note on each half bar.
    for (int half = 0; half < 2; ++half) {
      const int step = chords[bar][static_cast<size_t>(half * 2)];
      tones.push_back({.start = start + static_cast<float>(half), .length = 0.7f, .frequency = note(step),
                       .endFrequency = note(step), .gain = 0.1f, .wave = Waveform::Triangle, .attack = 0.01f});
    }
  }
  return tones;
}

std::shared_ptr<const engine::AudioClip> make(const std::vector<Tone>& tones, int sampleRate, float peak) {
  return std::make_shared<const engine::AudioClip>(engine::Synthesize(tones, sampleRate, peak));
}

}  // namespace

engine::ClipLibrary Generate(int sampleRate) {
  return {
      {Tap, make(tap(), sampleRate, 0.5f)},
      {Refused, make(refused(), sampleRate, 0.4f)},
      {Delivery, make(delivery(), sampleRate, 0.6f)},
      {Upgrade, make(upgrade(), sampleRate, 0.7f)},
      {LevelUp, make(levelUp(), sampleRate, 0.8f)},
      {Music, make(music(), sampleRate, 0.35f)},
      {Alarm, make(alarm(), sampleRate, 0.6f)},
      {Explosion, make(explosion(), sampleRate, 0.7f)},
      {Victory, make(victory(), sampleRate, 0.7f)},
  };
}

}  // namespace varnok::ui::sounds
