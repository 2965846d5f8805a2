/*
 * Checks decibel conversion, the gains of nested mixer groups and the AudioSource component on top
 * of a NullAudio that keeps a history of what it was asked to play. A source passes its clip and
 * volume to the mixer, which multiplies the volume by the gains of the group and its parents and
 * hands the result to the audio object. Group volumes are set in decibels through named
 * parameters. The tests mostly use -20 dB, a factor of 0.1, so the expected gains can be worked
 * out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/decibels.h"
#include "engine/audio/null_audio.h"
#include "engine/host/headless_host.h"

namespace varnok::engine {
namespace {

TEST(Decibels, ConvertBetweenLevelsAndDecibelsWithSilenceAtMinus144) {
  struct Case {
    float level;
    float decibels;
  };
  // The conversion is 20 * log10(level): 0.1 gives -20 and 0.5 gives -6.0206. Zero and negative
  // levels have no logarithm and end at the floor of -144.
  const Case cases[] = {{1, 0}, {0.1f, -20}, {10, 20}, {0.5f, -6.0206f}, {0, -144}, {-1, -144}};
  for (const Case& c : cases) EXPECT_NEAR(LinearToDb(c.level), c.decibels, 1e-4) << c.level;
  // NaN fails every comparison, so a test such as "level <= 0" alone would let it through.
  EXPECT_EQ(LinearToDb(std::numeric_limits<float>::quiet_NaN()), SilenceDecibels);
  EXPECT_FLOAT_EQ(DbToLinear(0), 1);
  EXPECT_FLOAT_EQ(DbToLinear(-20), 0.1f);
  // The plain formula would give about 6e-8 here, so the exact comparison requires a cut-off at
  // the floor.
  EXPECT_EQ(DbToLinear(-144), 0) << "silence is exactly nothing";
  EXPECT_EQ(DbToLinear(-300), 0);
  EXPECT_NEAR(DbToLinear(LinearToDb(0.3f)), 0.3f, 1e-6);
}

// The game's set-up: music and effects below the master group, each exposed as a parameter.
struct MixerFixture {
  // A parent has to be added before its child, since an unknown parent name is refused. UI has no
  // parameter of its own and follows SFX.
  MixerFixture() {
    mixer.AddGroup("Music", "Music_Volume");
    mixer.AddGroup("SFX", "SFX_Volume");
    mixer.AddGroup("UI", "", "SFX");
  }
  // Declared before the mixer, which is constructed from it; members are built in this order.
  NullAudio audio;
  AudioMixer mixer{audio};
};

TEST(AudioMixer, ParametersSetGroupVolumesThatMultiplyDownTheTree) {
  MixerFixture f;
  EXPECT_EQ(f.mixer.GetParameter("Music_Volume"), 0.0f);
  EXPECT_EQ(f.mixer.GetParameter("Voice_Volume"), std::nullopt);
  EXPECT_EQ(f.mixer.GetParameter(""), std::nullopt) << "groups without a parameter are not reachable";
  EXPECT_TRUE(f.mixer.SetParameter("SFX_Volume", -20));
  EXPECT_EQ(f.mixer.GetParameter("SFX_Volume"), -20.0f);
  EXPECT_FLOAT_EQ(f.mixer.GroupGain("SFX"), 0.1f);
  EXPECT_FLOAT_EQ(f.mixer.GroupGain("UI"), 0.1f) << "a child group hears its parent";
  EXPECT_FLOAT_EQ(f.mixer.GroupGain("Music"), 1);
  EXPECT_FALSE(f.mixer.SetParameter("Voice_Volume", -20));
  EXPECT_FALSE(f.mixer.SetParameter("SFX_Volume", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ(f.mixer.GetParameter("SFX_Volume"), -20.0f) << "a rejected value changes nothing";

  EXPECT_THROW(f.mixer.AddGroup("Music"), std::invalid_argument);
  EXPECT_THROW(f.mixer.AddGroup("Voice", "", "Speech"), std::invalid_argument);
}

TEST(AudioMixer, ChangingAParameterReappliesTheGainOfPlayingVoices) {
  MixerFixture f;
  f.mixer.SetParameter("Music_Volume", -20);
  const VoiceId music = f.mixer.Play("theme", "Music", 0.5f, true);
  ASSERT_TRUE(f.mixer.IsPlaying(music));
  // The voice's 0.5 times the group's 0.1.
  EXPECT_FLOAT_EQ(f.audio.Gain(music), 0.05f);
  // Switching music off and on again, as the settings do.
  f.mixer.SetParameter("Music_Volume", LinearToDb(0));
  EXPECT_EQ(f.audio.Gain(music), 0);
  // 0 dB is a factor of 1, so the gain returns to the voice's own 0.5. It has to be worked out
  // from the stored volume, as scaling the last gain would stay stuck at 0.
  f.mixer.SetParameter("Music_Volume", LinearToDb(1));
  EXPECT_FLOAT_EQ(f.audio.Gain(music), 0.5f);

  const VoiceId click = f.mixer.Play("click", "UI", 1, false);
  EXPECT_FALSE(f.mixer.IsPlaying(click)) << "silence has no length";
  ASSERT_EQ(f.audio.History().size(), 2u);
  EXPECT_EQ(f.audio.History()[1].request.clip, "click");
  f.mixer.Stop(music);
  EXPECT_FALSE(f.mixer.IsPlaying(music));
}

TEST(AudioSource, PlaysThroughItsGroupAndStopsWhenDisabled) {
  MixerFixture f;
  f.mixer.SetParameter("SFX_Volume", -20);
  HeadlessHost host;
  GameObject& object = host.GetWorld().Create("Menu");
  // The object stays inactive while the source is set up, because playOnEnable acts at the moment
  // of activation and needs the clip, loop and volume by then.
  object.SetActive(false);
  auto& source = object.Add<AudioSource>(&f.mixer, "SFX");
  source.clip = "ambience";
  source.loop = true;
  source.volume = 0.5f;
  source.playOnEnable = true;
  object.SetActive(true);
  ASSERT_TRUE(source.IsPlaying());
  EXPECT_FLOAT_EQ(f.audio.History().back().request.gain, 0.05f);

  source.PlayOneShot("tap", 2);
  EXPECT_EQ(f.audio.History().back().request.clip, "tap");
  // The one-shot's scale multiplies the source's volume and the group's gain: 2 * 0.5 * 0.1 = 0.1.
  EXPECT_FLOAT_EQ(f.audio.History().back().request.gain, 0.1f);
  EXPECT_FALSE(f.audio.History().back().request.loop);
  EXPECT_TRUE(source.IsPlaying()) << "a one-shot plays alongside";

  source.Play();  // restarts, replacing the first voice
  // The history now holds the ambience, the tap and the restarted ambience, in that order, so
  // index 0 is the voice that Play replaced.
  const VoiceId first = f.audio.History()[0].voice;
  EXPECT_FALSE(f.audio.IsPlaying(first));
  EXPECT_TRUE(source.IsPlaying());

  object.SetActive(false);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_FALSE(f.audio.IsPlaying(f.audio.History().back().voice));

  AudioSource silent;
  silent.clip = "x";
  silent.Play();
  silent.PlayOneShot("y");
  EXPECT_FALSE(silent.IsPlaying()) << "without a mixer nothing plays";
}

}  // namespace
}  // namespace varnok::engine
