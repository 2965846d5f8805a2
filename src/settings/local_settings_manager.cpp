/*
 * Holds the device preferences in memory and mirrors them to one small file. The constructor loads
 * the file, and each setter changes one field and rewrites everything through save(). File system
 * errors end as log lines in load() and save(), so the values in memory stay usable. The switches
 * are stored inverted, and the frame-rate level stays a plain integer until TargetFPS() turns it
 * into a rate.
 */
#include "settings/local_settings_manager.h"

#include <string>

#include "core/category_logger.h"
#include "statemachine/data_stream.h"

namespace varnok::settings {
namespace {

using com::varnokgames::statemachine::DataStream;

const VarnokGames::Logging::Logger& log() {
  static const VarnokGames::Logging::Logger logger("LocalSettingsManager");
  return logger;
}

}  // namespace

LocalSettingsManager::LocalSettingsManager(engine::FileSystem& files,
                                           const std::filesystem::path& dataDirectory,
                                           const engine::Display& display)
    : files(files), file(dataDirectory / FileName), display(display) {
  // Runs after the member initialisers, because load() needs both `files` and `file`.
  load();
}

int LocalSettingsManager::TargetFPS() const {
  // Switches on the raw integer because a file may hold a level outside the enum: a stored 7 gives
  // 60, like Medium.
  switch (stored.fpsSetting) {
    case static_cast<int32_t>(GraphicsLevel::Low): return 30;
    case static_cast<int32_t>(GraphicsLevel::High): {
      // Asked on every call, so a changed display rate shows in the next result. A reported 120
      // gives 120, and 0 or less gives the fallback of 60.
      const int refresh = display.RefreshRateHz();
      return refresh > 0 ? refresh : FallbackRefreshRate;
    }
    default: return 60;
  }
}

void LocalSettingsManager::SetMusic(bool on) {
  stored.musicOff = !on;
  save();
}

void LocalSettingsManager::SetSFX(bool on) {
  stored.sfxOff = !on;
  save();
}

void LocalSettingsManager::SetSleepMode(bool on) {
  stored.sleepModeOff = !on;
  save();
}

void LocalSettingsManager::SetTextsOn(bool on) {
  stored.textsOff = !on;
  save();
}

void LocalSettingsManager::SetVibration(bool on) {
  stored.vibrationOff = !on;
  save();
}

void LocalSettingsManager::SetFPS(GraphicsLevel level) {
  switch (level) {
    case GraphicsLevel::Low: stored.fpsSetting = 0; break;
    case GraphicsLevel::High: stored.fpsSetting = 2; break;
    default: stored.fpsSetting = 1; break;
  }
  save();
}

void LocalSettingsManager::SetNextFPS() {
  // Comparing with >= also brings an oversized stored level back into the cycle: 1 becomes 2, 2
  // becomes 0 and 9 becomes 0. The addition runs only below 2, so it cannot overflow.
  stored.fpsSetting = stored.fpsSetting >= 2 ? 0 : stored.fpsSetting + 1;
  save();
}

std::vector<uint8_t> LocalSettingsManager::Encode(const StoredSettings& settings) {
  DataStream out;
  // 4 bytes of version, 5 switches of one byte and 4 bytes of level make the 13 of FileSize.
  // Decode depends on this order and this total.
  out.WriteInt32(BlobVersion);
  out.WriteBool(settings.musicOff);
  out.WriteBool(settings.sfxOff);
  out.WriteBool(settings.sleepModeOff);
  out.WriteBool(settings.textsOff);
  out.WriteBool(settings.vibrationOff);
  out.WriteInt32(settings.fpsSetting);
  return out.TakeBytes();
}

std::optional<StoredSettings> LocalSettingsManager::Decode(std::span<const uint8_t> bytes) {
  DataStream in(bytes);
  if (bytes.size() >= sizeof(int32_t)) {
    const int32_t version = in.ReadInt32();
    if (version != BlobVersion) {
      log().Error("Unknown data blob version: " + std::to_string(version));
      return std::nullopt;
    }
  }
  // Comes after the version check, so a file of another version is reported as such whatever its
  // length. Past this point exactly 9 bytes remain for the reads below.
  if (bytes.size() != FileSize) {
    log().Error("Settings file of " + std::to_string(bytes.size()) + " bytes instead of " +
                std::to_string(FileSize) + "; using the defaults");
    return std::nullopt;
  }
  StoredSettings settings;
  settings.musicOff = in.ReadBool();
  settings.sfxOff = in.ReadBool();
  settings.sleepModeOff = in.ReadBool();
  settings.textsOff = in.ReadBool();
  settings.vibrationOff = in.ReadBool();
  // Taken over without a range check; TargetFPS() and SetNextFPS() both accept values above 2.
  settings.fpsSetting = in.ReadInt32();
  return settings;
}

void LocalSettingsManager::load() {
  try {
    // With no file yet, the defaults stand and nothing is logged.
    if (!files.Exists(file)) return;
    if (const auto decoded = Decode(files.ReadAll(file))) stored = *decoded;
  } catch (const engine::FileSystemError& e) {
    log().Error(std::string("Cannot read the settings; using the defaults: ") + e.what());
  }
}

// A torn file would read as defaults, so the file is replaced whole (temporary file, sync, rename).
void LocalSettingsManager::save() {
  try {
    files.WriteAtomic(file, Encode(stored));
  } catch (const engine::FileSystemError& e) {
    log().Error(std::string("Cannot save the settings: ") + e.what());
  }
}

}  // namespace varnok::settings
