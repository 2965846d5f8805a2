/*
 * Checks the game's sound without a device: NullAudio records each request with its gain, and the
 * tests read that history. Sounds reach it from three sides, namely the music loop started with
 * the game, effects played by name, and messages published in the tower. The music and effects
 * switches act on the mixer's groups, so they change the gain of voices that are already playing
 * as well as that of new ones. The history keeps growing over a test, so a check looks at the last
 * entry or at those after a remembered position.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/null_audio.h"
#include "flow_fixture.h"
#include "game/tower/tower_messages.h"
#include "game/tower/tower_scope.h"
#include "ui/game_sounds.h"
#include "ui/menu_sound.h"

namespace varnok::game::testing {
namespace {

// The game's mixer plays into silence here, as every headless run does; what would have played
// is recorded with its gain.
engine::NullAudio& output(FlowFixture& f) {
  // The services hold the output by its base type. A failed cast throws here with a clear reason,
  // where a null pointer would crash later in some test.
  auto* silent = dynamic_cast<engine::NullAudio*>(f.services.audioOutput.get());
  if (silent == nullptr) throw std::logic_error("a run without a sound device plays into NullAudio");
  return *silent;
}

// Finds the music by its clip and its loop flag, since the voice id is given out at run time.
// Returns nothing if no such request was made.
std::optional<engine::VoiceId> musicVoice(engine::NullAudio& audio) {
  for (const auto& played : audio.History()) {
    if (played.request.clip == ui::sounds::Music && played.request.loop) return played.voice;
  }
  return std::nullopt;
}

TEST(GameSound, TheMusicLoopsFromTheStartAndTheSwitchesMuteAndRestoreOnlyTheirOwnGroup) {
  FlowFixture f;
  ASSERT_TRUE(f.BootToTower());
  auto& audio = output(f);
  const auto music = musicVoice(audio);
  ASSERT_TRUE(music) << "the music loop plays";
  const float musicLevel = audio.Gain(*music);
  // The steps below compare against this level when music is on. If it were 0, on and off would
  // look the same and the test would prove nothing.
  EXPECT_GT(musicLevel, 0);
  // A looping probe in the effects group, whose gain follows the switch as an effect's would.
  const engine::VoiceId effect = f.services.mixer.Play("Probe", "SFX", 1, true);

  struct Step {
    const char* what;
    bool music;
    bool sfx;
  };
  // The steps change one switch at a time except for the last two pairs of states, which pass
  // through both off. Music keeps its level while effects go off and on, and the other way round.
  const Step steps[] = {{"effects off", true, false}, {"effects on", true, true}, {"music off", false, true},
                        {"both off", false, false},   {"music on", true, false},  {"both on", true, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    f.services.audio.SetMusic(step.music);
    f.services.audio.SetSFX(step.sfx);
    // A comparison with 0 leaves no room for a faint remainder, so a group that is off has to be
    // truly silent and not just very quiet.
    EXPECT_FLOAT_EQ(audio.Gain(*music), step.music ? musicLevel : 0);
    EXPECT_FLOAT_EQ(audio.Gain(effect), step.sfx ? 1 : 0);
    EXPECT_FLOAT_EQ(*f.services.mixer.GetParameter("Music_Volume"), step.music ? 0 : -144);
    EXPECT_FLOAT_EQ(*f.services.mixer.GetParameter("SFX_Volume"), step.sfx ? 0 : -144);
  }
}

TEST(GameSound, StoredSwitchesApplyAtStartAndEffectsByNamePlayThroughTheEffectsGroup) {
  FlowFixture f;
  // Stored before the boot, because the start of the game is what applies these settings to the
  // mixer.
  f.services.localSettings->SetSFX(false);
  f.services.localSettings->SetMusic(false);
  ASSERT_TRUE(f.BootToTower());
  auto& audio = output(f);
  // The muted loop still has a voice: it runs with gain 0, so switching music on later needs no
  // new start.
  ASSERT_TRUE(musicVoice(audio));
  EXPECT_EQ(audio.Gain(*musicVoice(audio)), 0) << "music stored off";

  ui::PlayEffect(ui::sounds::Delivery);
  ASSERT_FALSE(audio.History().empty());
  EXPECT_EQ(audio.History().back().request.clip, ui::sounds::Delivery);
  // The effect is requested even while its group is off, and the recorded gain already includes
  // the group's level. With the group on, the 0.5 passed below arrives unchanged as 0.5.
  EXPECT_EQ(audio.History().back().request.gain, 0) << "effects stored off";

  f.services.audio.SetSFX(true);
  ui::PlayEffect(ui::sounds::LevelUp, 0.5f);
  EXPECT_EQ(audio.History().back().request.clip, ui::sounds::LevelUp);
  EXPECT_FLOAT_EQ(audio.History().back().request.gain, 0.5f);
  EXPECT_FALSE(audio.History().back().request.loop);
}

// Takes a position in the history and returns the clips added after it, in order; nothing added
// gives an empty list.
std::vector<std::string> effectsSince(const engine::NullAudio& audio, size_t from) {
  std::vector<std::string> clips;
  for (size_t i = from; i < audio.History().size(); ++i) clips.push_back(audio.History()[i].request.clip);
  return clips;
}

TEST(GameSound, TheTowerSoundsItsUpgradesLevelsAndDeliveriesButNotEveryDeliveryOfABusyFrame) {
  using State = FlyingShip::State;
  FlowFixture f;
  ASSERT_TRUE(f.BootToTower());
  auto& audio = output(f);
  struct Case {
    const char* what;
    std::function<void()> publish;
    std::vector<std::string> heard;
  };
  // Publishes a state change as the tower would, without a real ship, so the sound code has to
  // remember by id which ships are unloading.
  const auto ship = [](const char* id, State state) { TowerScope::Publish(FlyingShipStateChangedMessage{id, state}); };
  // The cases run in order and build on each other: ship_9_0 is left unloading by the fourth case,
  // and its change to FlyOut is what makes the delivery sound in the fifth.
  const std::vector<Case> cases{
      {"an upgrade", [] { TowerScope::Publish(FloorUpgradeMessage{"Tower_01", 1}); }, {ui::sounds::Upgrade}},
      {"a claim", [] { TowerScope::Publish(FloorClaimMessage{"Tower_01", 2}); }, {ui::sounds::Upgrade}},
      {"a level's reward", [] { TowerScope::Publish(PlayerLevelChangedMessage{}); }, {ui::sounds::LevelUp}},
      {"a ship flying in and unloading", [&] { ship("ship_9_0", State::FlyIn); ship("ship_9_0", State::Unload); }, {}},
      {"the unloading ends", [&] { ship("ship_9_0", State::FlyOut); }, {ui::sounds::Delivery}},
      {"two more deliveries in one frame sound once",
       [&] {
         // No frame runs between these four messages, so both deliveries fall at the same moment
         // and the spacing lets one sound through.
         ship("ship_9_1", State::Unload);
         ship("ship_9_2", State::Unload);
         ship("ship_9_1", State::FlyOut);
         ship("ship_9_2", State::FlyOut);
       },
       {ui::sounds::Delivery}},
      {"a ship taken out of play while unloading delivers nothing",
       [&] { ship("ship_9_3", State::Unload); ship("ship_9_3", State::Disabled); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    f.host.RunFor(1);  // past the spacing of deliveries
    const size_t before = audio.History().size();
    c.publish();
    // Checked straight after publishing, without a frame in between, so the sounds have to be
    // requested while the message is being handled.
    EXPECT_EQ(effectsSince(audio, before), c.heard);
  }
}

}  // namespace
}  // namespace varnok::game::testing
