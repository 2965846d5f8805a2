/*
 * Drives LocalSettingsManager over a guarded file system and a fake display, and AudioManager over
 * a mixer with a null output. The settings tests compare the raw bytes of settings.dat: a setter
 * has to write at once, and another Open() on the same Fixture plays the restart that reads them
 * back. A file of the wrong size or version has to give the defaults and a logged error, and a
 * refused write has to leave the old file alone. The audio test uses none of this and builds its
 * own objects.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/null_audio.h"
#include "engine/fakes/fake_platform.h"
#include "settings/audio_manager.h"
#include "settings/local_settings_manager.h"
#include "category_log.h"
#include "support/guarded_file_system.h"
#include "support/hex_bytes.h"

namespace varnok::settings::testing {
namespace {

const std::filesystem::path DataDir = "/fake/persistent-data";

using varnok::testing::Bytes;
using varnok::testing::GuardedFileSystem;
using varnok::testing::Hex;

const std::filesystem::path SettingsFile = DataDir / "settings.dat";

struct Fixture {
  GuardedFileSystem fs;
  engine::FakeDisplay display;

  LocalSettingsManager Open() { return LocalSettingsManager(fs, DataDir, display); }
  // Reads the bytes as they lie in the file, so the version and the layout are part of each
  // comparison.
  std::string FileHex() { return Hex(fs.files.ReadAll(SettingsFile)); }
};

TEST(LocalSettings, AFirstStartHasEverythingOnAtTheLowestLevelAndWritesNothing) {
  Fixture f;
  const auto settings = f.Open();
  EXPECT_TRUE(settings.Music());
  EXPECT_TRUE(settings.SFX());
  EXPECT_TRUE(settings.SleepMode());
  EXPECT_TRUE(settings.TextsOn());
  EXPECT_TRUE(settings.Vibration());
  // FPS() is the stored level, not a frame rate; TargetFPS() turns it into one, here level 0 into
  // 30.
  EXPECT_EQ(settings.FPS(), 0);
  EXPECT_EQ(settings.TargetFPS(), 30);
  EXPECT_FALSE(f.fs.Exists(SettingsFile));
}

TEST(LocalSettings, EverySetterWritesTheWholeFileAtOnce) {
  struct Case {
    const char* what;
    std::function<void(LocalSettingsManager&)> change;
    // Thirteen bytes: a four-byte version, five flags for music, sfx, sleep mode, texts and
    // vibration, and a four-byte level, low byte first. The flags mean "off", so a record with
    // zeros after the version equals the defaults. Music off alone gives 01 in the fifth byte;
    // High gives 02 in the tenth.
    const char* file;
  };
  const std::vector<Case> cases{
      {"music off", [](auto& s) { s.SetMusic(false); }, "01 00 00 00 01 00 00 00 00 00 00 00 00"},
      {"sfx off", [](auto& s) { s.SetSFX(false); }, "01 00 00 00 00 01 00 00 00 00 00 00 00"},
      {"sleep off", [](auto& s) { s.SetSleepMode(false); }, "01 00 00 00 00 00 01 00 00 00 00 00 00"},
      {"texts off", [](auto& s) { s.SetTextsOn(false); }, "01 00 00 00 00 00 00 01 00 00 00 00 00"},
      {"vibration off", [](auto& s) { s.SetVibration(false); }, "01 00 00 00 00 00 00 00 01 00 00 00 00"},
      {"music off and on again", [](auto& s) { s.SetMusic(false); s.SetMusic(true); },
       "01 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"high", [](auto& s) { s.SetFPS(GraphicsLevel::High); }, "01 00 00 00 00 00 00 00 00 02 00 00 00"},
      {"out of range is medium", [](auto& s) { s.SetFPS(static_cast<GraphicsLevel>(7)); },
       "01 00 00 00 00 00 00 00 00 01 00 00 00"},
      {"next from low", [](auto& s) { s.SetNextFPS(); }, "01 00 00 00 00 00 00 00 00 01 00 00 00"},
      {"next from high wraps to low", [](auto& s) { s.SetFPS(GraphicsLevel::High); s.SetNextFPS(); },
       "01 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"everything off at medium",
       [](auto& s) {
         s.SetMusic(false); s.SetSFX(false); s.SetSleepMode(false); s.SetTextsOn(false);
         s.SetVibration(false); s.SetFPS(GraphicsLevel::Medium);
       },
       "01 00 00 00 01 01 01 01 01 01 00 00 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    auto settings = f.Open();
    c.change(settings);
    // No save call stands between the change and this read, so the setter itself must have written
    // the file.
    EXPECT_EQ(f.FileHex(), c.file);
    EXPECT_EQ(f.fs.plainWrites, 0) << "a torn write would read as defaults: replace the file whole";
    EXPECT_EQ(f.Open().Stored(), settings.Stored()) << "a restart reads what was written";
  }
}

TEST(LocalSettings, AStoredLevelBeyondHighStepsBackToLow) {
  Fixture f;
  // Written straight into the file, because SetFPS would turn an unknown level into Medium before
  // storing it.
  f.fs.files.WriteAll(SettingsFile, Bytes("01 00 00 00 00 00 00 00 00 05 00 00 00"));
  auto settings = f.Open();
  // Loading keeps the number as it is; only its use as a frame rate is mapped. The next step then
  // goes from 5 to 0, not to 6.
  EXPECT_EQ(settings.FPS(), 5);
  EXPECT_EQ(settings.TargetFPS(), 60) << "an unknown level counts as Medium";
  settings.SetNextFPS();
  EXPECT_EQ(settings.FPS(), 0);
}

TEST(LocalSettings, FilesThatAreNotOneVersionOneRecordGiveTheDefaults) {
  struct Case {
    const char* what;
    const char* file;
    const char* logged;  // empty: nothing logged
    StoredSettings expected;
  };
  // The size is judged before the version: two bytes are reported as a wrong size although they
  // hold no full version. FF FF FF FF reads as -1 because the version is signed. In the first case
  // 07 and FF count as true just like 01, so music, sleep mode and vibration are off, and 02 is
  // the level.
  const std::vector<Case> cases{
      {"any non-zero byte is true", "01 00 00 00 07 00 FF 00 01 02 00 00 00", "",
       {.musicOff = true, .sleepModeOff = true, .vibrationOff = true, .fpsSetting = 2}},
      {"version 2", "02 00 00 00 01 01 01 01 01 02 00 00 00", "Unknown data blob version: 2", {}},
      {"negative version", "FF FF FF FF 01 01 01 01 01 02 00 00 00", "Unknown data blob version: -1", {}},
      {"empty", "", "Settings file of 0 bytes instead of 13", {}},
      {"shorter than the version", "01 00", "Settings file of 2 bytes instead of 13", {}},
      {"cut after the flags", "01 00 00 00 01 01 01 01 01", "Settings file of 9 bytes instead of 13", {}},
      {"one byte too many", "01 00 00 00 01 01 01 01 01 02 00 00 00 00",
       "Settings file of 14 bytes instead of 13", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CategoryLog log("LocalSettingsManager");
    Fixture f;
    f.fs.files.WriteAll(SettingsFile, Bytes(c.file));
    EXPECT_EQ(f.Open().Stored(), c.expected);
    if (*c.logged) {
      EXPECT_TRUE(log.ContainsError(c.logged)) << log.Last();
    } else {
      // Looks at lines of every severity, so a mere warning in this category fails the case as
      // well.
      EXPECT_TRUE(log.Empty()) << log.Last();
    }
  }
}

TEST(LocalSettings, AnUnreadableFileGivesTheDefaultsAndTheNextChangeReplacesIt) {
  Fixture f;
  // The flags and the level are set here so that any byte carried over from the rejected file
  // would show in the result.
  f.fs.files.WriteAll(SettingsFile, Bytes("02 00 00 00 01 01 01 01 01 02 00 00 00"));
  auto settings = f.Open();
  settings.SetSFX(false);
  // Version 1 again, and only sfx is off: the new file is built from the defaults plus the change,
  // not from the old bytes.
  EXPECT_EQ(f.FileHex(), "01 00 00 00 00 01 00 00 00 00 00 00 00");
}

TEST(LocalSettings, AFailedSaveIsLoggedKeepsTheOldFileAndTheNewValueForThisRun) {
  CategoryLog log("LocalSettingsManager");
  Fixture f;
  // Saved before writes are refused, so that there is an old file to keep.
  f.Open().SetMusic(false);
  f.fs.refused.insert(SettingsFile);
  auto settings = f.Open();
  settings.SetVibration(false);
  EXPECT_FALSE(settings.Vibration());
  // Still the record with music off; the vibration flag in the ninth byte stays 00 although the
  // manager already reports the new value.
  EXPECT_EQ(f.FileHex(), "01 00 00 00 01 00 00 00 00 00 00 00 00");
  EXPECT_TRUE(log.ContainsError("Cannot save the settings: write /fake/persistent-data/settings.dat"));
}

TEST(LocalSettings, TargetFrameRateFollowsTheLevelAndHighNeverDropsToZero) {
  struct Case {
    GraphicsLevel level;
    // Matters at High only: Low stays at 30 and Medium at 60 on a 144 Hz display. A rate of 0 or
    // below gives no usable target, so High falls back to 60.
    int refreshRate;
    int expected;
  };
  const std::vector<Case> cases{
      {GraphicsLevel::Low, 144, 30},   {GraphicsLevel::Medium, 144, 60}, {GraphicsLevel::High, 144, 144},
      {GraphicsLevel::High, 90, 90},   {GraphicsLevel::High, 0, 60},     {GraphicsLevel::High, -1, 60},
  };
  for (const Case& c : cases) {
    Fixture f;
    // Set before the manager is opened, so the result does not depend on when the display is
    // asked.
    f.display.refreshRateHz = c.refreshRate;
    auto settings = f.Open();
    settings.SetFPS(c.level);
    EXPECT_EQ(settings.TargetFPS(), c.expected) << static_cast<int>(c.level) << " at " << c.refreshRate;
  }
}

TEST(AudioManager, TheSwitchesSetTheMixersExposedVolumesOnlyWhileAMixerIsThere) {
  engine::NullAudio output;
  engine::AudioMixer mixer(output);
  mixer.AddGroup("Music", AudioManager::MusicParameter);
  mixer.AddGroup("SFX", AudioManager::SfxParameter);
  // Declared after the mixer, so it is destroyed first and does not outlive the object it is given
  // a pointer to.
  AudioManager audio;
  audio.SetSFX(false);
  EXPECT_EQ(mixer.GetParameter("SFX_Volume"), 0.0f) << "no mixer, no effect";

  audio.SetMixer(&mixer);
  // The four on/off pairs with the decibels expected for music and sfx: 0 dB leaves the sound as
  // it is, -144 dB stands for off. Both switches are set in each round, so no round depends on the
  // one before.
  const std::vector<std::tuple<bool, bool, float, float>> cases{
      {false, true, -144.0f, 0.0f}, {true, false, 0.0f, -144.0f}, {false, false, -144.0f, -144.0f},
      {true, true, 0.0f, 0.0f}};
  for (const auto& [music, sfx, musicDb, sfxDb] : cases) {
    audio.SetMusic(music);
    audio.SetSFX(sfx);
    EXPECT_EQ(mixer.GetParameter("Music_Volume"), musicDb);
    EXPECT_EQ(mixer.GetParameter("SFX_Volume"), sfxDb);
  }
  audio.SetMusic(false);
  // The formula 10^(-144/20) would give about 0.00000006; the mixer has to deliver exactly 0 at
  // this level, so the group is truly silent.
  EXPECT_EQ(mixer.GroupGain("Music"), 0.0f);
  EXPECT_EQ(mixer.GroupGain("SFX"), 1.0f);
}

}  // namespace
}  // namespace varnok::settings::testing
