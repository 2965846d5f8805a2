/*
 * Checks the mixing of voices sample by sample and the general shape of synthesized tones. The
 * mixer tests use clips of two or three samples and pull output in small blocks; each voice keeps
 * its position between blocks, so every expected block depends on how many samples were pulled
 * before it. The synthesizer tests check length, loudness and silent ends rather than exact
 * samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/tone_synth.h"
#include "engine/audio/voice_mixer.h"

namespace varnok::engine {
namespace {

std::shared_ptr<const AudioClip> clipOf(std::vector<float> samples) {
  return std::make_shared<const AudioClip>(AudioClip{8, std::move(samples)});
}

std::vector<float> mix(VoiceMixer& mixer, size_t count) {
  // The buffer starts at 99, far outside the sample range, so a sample that Mix added to or left
  // unwritten would show up.
  std::vector<float> out(count, 99.0f);
  mixer.Mix(out);
  return out;
}

TEST(VoiceMixer, SumsVoicesAtTheirGainsEndsOneShotsAndWrapsLoops) {
  VoiceMixer mixer;
  const VoiceId once = mixer.Start(clipOf({0.5f, 0.5f, 0.5f}), 0.5f, false);
  const VoiceId looped = mixer.Start(clipOf({0.1f, 0.2f}), 1.0f, true);
  // The one-shot gives 0.5 * 0.5 = 0.25 for each sample; adding the loop's 0.1 and 0.2 makes 0.35
  // and 0.45.
  EXPECT_EQ(mix(mixer, 2), (std::vector<float>{0.35f, 0.45f}));
  EXPECT_TRUE(mixer.IsPlaying(once));
  // The one-shot has one sample left: 0.25 + 0.1 = 0.35. After that the loop is alone with 0.2 and
  // then, wrapped, 0.1.
  EXPECT_EQ(mix(mixer, 3), (std::vector<float>{0.35f, 0.2f, 0.1f})) << "the one-shot ends, the loop wraps";
  EXPECT_FALSE(mixer.IsPlaying(once));
  EXPECT_TRUE(mixer.IsPlaying(looped));
  mixer.SetGain(looped, 0);
  // Five samples have gone by, so the loop is due at 0.2. Two more are one full turn, and with its
  // gain restored it goes on with 0.2.
  EXPECT_EQ(mix(mixer, 2), (std::vector<float>{0, 0})) << "a muted voice keeps its place";
  mixer.SetGain(looped, 1);
  EXPECT_EQ(mix(mixer, 1), (std::vector<float>{0.2f}));
  mixer.Stop(looped);
  EXPECT_EQ(mix(mixer, 2), (std::vector<float>{0, 0})) << "silence without voices";
}

TEST(VoiceMixer, TheSumNeverLeavesTheSampleRangeAndEmptyClipsDoNotPlay) {
  VoiceMixer mixer;
  mixer.Start(clipOf({0.9f, -0.9f}), 1, true);
  mixer.Start(clipOf({0.9f, -0.9f}), 1, true);
  // The plain sums would be 1.8 and -1.8.
  EXPECT_EQ(mix(mixer, 2), (std::vector<float>{1, -1}));
  // An id of 0 stands for "no voice", for an empty clip as well as for a null one.
  EXPECT_EQ(mixer.Start(clipOf({}), 1, true), 0u);
  EXPECT_EQ(mixer.Start(nullptr, 1, false), 0u);
}

TEST(ToneSynth, ClipsLastAsLongAsTheirTonesStartAndEndSilentAndStayBelowThePeak) {
  struct Case {
    const char* what;
    std::vector<Tone> tones;
    float peak;
    double seconds;
  };
  // The expected length is the latest end of any tone, not the sum of the lengths: in the second
  // case 0.1 + 0.4 = 0.5 s.
  const std::vector<Case> cases{
      {"one sine", {{.start = 0, .length = 0.5f, .frequency = 440, .endFrequency = 440, .gain = 0.3f}}, 0.8f, 0.5},
      {"loud overlapping tones are scaled down",
       {{.start = 0, .length = 0.3f, .frequency = 220, .endFrequency = 880, .gain = 1, .wave = Waveform::Square},
        {.start = 0.1f, .length = 0.4f, .frequency = 330, .endFrequency = 330, .gain = 1, .wave = Waveform::Triangle},
        {.start = 0, .length = 0.2f, .frequency = 1, .endFrequency = 1, .gain = 1, .wave = Waveform::Noise}},
       0.5f, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const AudioClip clip = Synthesize(c.tones, 48000, c.peak);
    EXPECT_EQ(clip.sampleRate, 48000);
    // The length can only be a whole number of samples, hence a tolerance of one sample.
    EXPECT_NEAR(clip.Seconds(), c.seconds, 1.0 / 48000);
    float loudest = 0;
    for (float s : clip.samples) loudest = std::max(loudest, std::abs(s));
    EXPECT_LE(loudest, c.peak + 1e-6f);
    EXPECT_GT(loudest, 0.05f) << "audible";
    EXPECT_LT(std::abs(clip.samples.front()), 0.01f) << "no click at the start";
    EXPECT_LT(std::abs(clip.samples.back()), 0.01f) << "no click at the end";
  }
  // The peak is a ceiling, not a target: a tone of gain 0.1 under a peak of 0.8 stays near 0.1.
  const AudioClip quiet = Synthesize(std::vector<Tone>{{.gain = 0.1f}}, 8000, 0.8f);
  float loudest = 0;
  for (float s : quiet.samples) loudest = std::max(loudest, std::abs(s));
  EXPECT_LT(loudest, 0.11f) << "a quiet clip is not made louder";
}

}  // namespace
}  // namespace varnok::engine
