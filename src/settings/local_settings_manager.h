// LocalSettingsManager: the device's own preferences (music, sound effects, screen sleep, floating
// texts, vibration, frame-rate level) in "settings.dat" of the persistent-data directory. They
// belong to the device, never to the save game: a sync-down leaves them alone.
//
// The file, 13 bytes, little-endian: blob version (signed 32-bit, 1), then musicOff, sfxOff,
// sleepModeOff, textsOff, vibrationOff (one byte each, non-zero is true), then the frame-rate
// level (signed 32-bit). The fields hold the inverse of each switch, so a store of zeros means
// everything on at the lowest level.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "engine/platform/display.h"
#include "engine/platform/file_system.h"

namespace varnok::settings {

enum class GraphicsLevel : int32_t { Low = 0, Medium = 1, High = 2 };

struct StoredSettings {
  bool musicOff = false;
  bool sfxOff = false;
  bool sleepModeOff = false;
  bool textsOff = false;
  bool vibrationOff = false;
  int32_t fpsSetting = 0;

  bool operator==(const StoredSettings&) const = default;
};

class LocalSettingsManager {
 public:
  static constexpr const char* FileName = "settings.dat";
  static constexpr int32_t BlobVersion = 1;
  static constexpr size_t FileSize = 13;
  // The frame rate of the High level where the display reports no refresh rate (virtual displays).
  static constexpr int FallbackRefreshRate = 60;

  // Reads the file at once; a missing, short, longer or damaged file, or one of another version,
  // leaves the defaults (logged, except for a missing file).
  LocalSettingsManager(engine::FileSystem& files, const std::filesystem::path& dataDirectory,
                       const engine::Display& display);

  bool Music() const { return !stored.musicOff; }
  bool SFX() const { return !stored.sfxOff; }
  bool SleepMode() const { return !stored.sleepModeOff; }
  bool TextsOn() const { return !stored.textsOff; }
  bool Vibration() const { return !stored.vibrationOff; }
  int32_t FPS() const { return stored.fpsSetting; }
  // 30 for Low, the display's refresh rate for High, 60 for every other stored value.
  int TargetFPS() const;

  // Each setter saves the file at once. A failed save is logged; the value stays in force.
  void SetMusic(bool on);
  void SetSFX(bool on);
  void SetSleepMode(bool on);
  void SetTextsOn(bool on);
  void SetVibration(bool on);
  // Low stores 0, High 2, anything else 1.
  void SetFPS(GraphicsLevel level);
  // Low -> Medium -> High -> Low; a stored 2 or more becomes 0.
  void SetNextFPS();

  const StoredSettings& Stored() const { return stored; }

  static std::vector<uint8_t> Encode(const StoredSettings& settings);
  // None for bytes that are not exactly one version-1 file.
  static std::optional<StoredSettings> Decode(std::span<const uint8_t> bytes);

 private:
  void load();
  void save();

  engine::FileSystem& files;
  std::filesystem::path file;
  const engine::Display& display;
  StoredSettings stored;
};

}  // namespace varnok::settings
