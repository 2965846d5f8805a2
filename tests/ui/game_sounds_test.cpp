/*
 * Checks the generated sound clips sample by sample, then follows a sound from a button press to
 * the audio back end. The second test wires the whole path by hand: a mixer with an SFX group, a
 * source playing into that group, a MenuSoundSource on the same object and a button on a canvas.
 * NullAudio records the play requests, whose clip names and gains are then compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio.h"
#include "ui/game_sounds.h"
#include "ui/menu_sound.h"
#include "ui/screen_kit.h"
#include "ui_fixture.h"

namespace varnok::ui::testing {
namespace {

TEST(GameSounds, EveryEffectAndTheMusicIsAWellFormedClipThatDoesNotClip) {
  struct Case {
    const char* name;
    double minSeconds;
    double maxSeconds;
  };
  const Case cases[] = {{sounds::Tap, 0.02, 0.2},     {sounds::Refused, 0.02, 0.2},  {sounds::Delivery, 0.1, 1},
                        {sounds::Upgrade, 0.1, 1},  {sounds::LevelUp, 0.3, 1.5},   {sounds::Music, 4, 30},
                        {sounds::Alarm, 0.1, 1},    {sounds::Explosion, 0.1, 1},   {sounds::Victory, 0.3, 1.5}};
  const auto clips = sounds::Generate(48000);
  // The count ties the table to the generator: a new sound fails here until it gets a row with its
  // length limits.
  EXPECT_EQ(clips.size(), std::size(cases)) << "no sound without its checks";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(clips.contains(c.name));
    const auto& clip = *clips.at(c.name);
    EXPECT_EQ(clip.sampleRate, 48000);
    EXPECT_GE(clip.Seconds(), c.minSeconds);
    EXPECT_LE(clip.Seconds(), c.maxSeconds);
    // The peak must lie between 0.05 and 1: samples of 0.4 and -0.7 give 0.7, as the sign is
    // dropped.
    float loudest = 0;
    for (float s : clip.samples) {
      ASSERT_TRUE(std::isfinite(s));
      loudest = std::max(loudest, std::abs(s));
    }
    EXPECT_LT(loudest, 1.0f) << "no clipping";
    EXPECT_GT(loudest, 0.05f) << "audible";
    EXPECT_LT(std::abs(clip.samples.front()), 0.02f) << "starts without a click";
    EXPECT_LT(std::abs(clip.samples.back()), 0.02f) << "ends without a click (the music loops)";
  }
}

TEST(GameSounds, AHouseButtonTapsThroughTheMenuSoundSource) {
  UiFixture f;
  engine::NullAudio audio;
  engine::AudioMixer mixer(audio);
  // AudioSource below names this group, and the volume parameter given here is the one the test
  // turns down later.
  mixer.AddGroup("SFX", "SFX_Volume");
  auto& sounds = f.host.GetWorld().Create("Sounds");
  sounds.Add<engine::AudioSource>(&mixer, "SFX");
  sounds.Add<MenuSoundSource>();
  auto& canvas = f.host.GetWorld().Create("Panel");
  canvas.Add<engine::Canvas>();
  canvas.Add<engine::UiRect>().SetStretch();
  kit::AddButton(canvas, "Probe", "Probe", {0, 0}, {200, 60});
  f.host.RunFrames(1);
  // The press sounds, as a finger on the button would: held for a frame.
  const auto rect = f.ui.ScreenRectOf("Probe");
  ASSERT_TRUE(rect);
  const engine::Vec2 centre{rect->x + rect->width / 2, rect->y + rect->height / 2};
  f.host.GetEngine().QueueInput({engine::InputEvent::Type::PointerDown, centre});
  f.host.RunFrames(2);
  f.host.GetEngine().QueueInput({engine::InputEvent::Type::PointerUp, centre});
  f.host.RunFrames(1);
  ASSERT_EQ(audio.History().size(), 1u);
  EXPECT_EQ(audio.History()[0].request.clip, sounds::Tap);

  // At -144 the gain arrives as 0, yet the request is still made, so the history grows to 2.
  mixer.SetParameter("SFX_Volume", -144);
  PlayEffect(sounds::Upgrade);
  ASSERT_EQ(audio.History().size(), 2u);
  EXPECT_EQ(audio.History()[1].request.clip, sounds::Upgrade);
  EXPECT_EQ(audio.History()[1].request.gain, 0) << "the effects switch silences it";
}

}  // namespace
}  // namespace varnok::ui::testing
