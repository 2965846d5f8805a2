// Taking over the server's save game: the player's choice carried across the scene change, and the
// "syncDown" scene's controller, which shuts the online services down, downloads every partition,
// checks that the answer is complete and readable, replaces the local database with it and
// restarts the boot sequence.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/text.h"
#include "gamedb/file_game_db.h"

namespace varnok::game {

struct GameServices;

enum class SyncDownMode : int32_t { Unknown = 0, SyncDownLocalUser = 1 };

// One per process, surviving every scene change.
class SyncDownContextDataStore {
 public:
  static SyncDownContextDataStore& Instance();

  SyncDownMode CurrentMode() const { return currentMode; }
  void SetSyncDownLocalUser() { currentMode = SyncDownMode::SyncDownLocalUser; }
  void Reset() { currentMode = SyncDownMode::Unknown; }

 private:
  SyncDownMode currentMode = SyncDownMode::Unknown;
};

class SyncDownContext final : public engine::Component {
 public:
  static constexpr const char* InitializingText = "Initializing Sync...";
  static constexpr const char* ShuttingDownText = "Shuting down services...";
  static constexpr const char* SyncingText = "Syncing DB...";
  static constexpr const char* RestoringText = "Restoring DB...";
  static constexpr const char* RebootingText = "Rebooting Game...";
  // A download is tried this often in all, this many seconds apart.
  static constexpr int MaxAttempts = 6;
  static constexpr double RetrySeconds = 5.0;

  // "Syncing DB (" + failed attempts + ")...".
  static std::string RetryText(int failedAttempts);

  SyncDownContext(GameServices& services, engine::Text* statusText)
      : services(services), statusText(statusText) {}

  void OnStart() override { StartRoutine(run()); }

 private:
  engine::Routine run();
  // The server's partitions, each requested one present and readable; none after the last
  // failed attempt.
  engine::Routine download(std::vector<std::string> names);
  void show(const std::string& text);
  void shutDownServices();

  GameServices& services;
  engine::Text* statusText;
  std::optional<std::string> userId;
  std::string authToken;
  std::optional<gamedb::PartitionData> serverPartitions;
  int errorCounter = 0;
};

// Every name has its bytes in `data`, and each reads as the partition registered under it;
// std::runtime_error names the first that does not.
void CheckServerPartitions(const std::vector<std::string>& names, const gamedb::PartitionData& data);

}  // namespace varnok::game
