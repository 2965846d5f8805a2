// Every service the boot sequence, the lifecycle and the scenes reach, in one object that the game
// executable (or a test) builds and hands to the scenes. Each member is the real service or, until
// its module exists, a stand-in of the same interface.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/client/orbisk_client_context.h"
#include "backend/client/orbisk_server_config.h"
#include "backend/client/orbisk_server_connection.h"
#include "backend/client_services.h"
#include "backend/game_db_messages.h"
#include "messaging/server_connection.h"
#include "telemetry/connection_telemetry_client.h"
#include "telemetry/telemetry_service.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/null_audio.h"
#include "engine/platform/platform.h"
#include "flow/session_manager.h"
#include "game/balancing/balancing_content.h"
#include "core/time_manager.h"
#include "game/boosts/global_boost_manager.h"
#include "game/boosts/premium_boost_manager.h"
#include "game/currency/currency_manager.h"
#include "localization/language_manager.h"
#include "savegame/save_game.h"
#include "sdk/sdk_wrappers.h"
#include "settings/audio_manager.h"
#include "settings/dsgvo_manager.h"
#include "settings/local_settings_manager.h"
#include "settings/notification_handler.h"
#include "tutorial/tutorial_gate.h"
#include "ui/menu_layer.h"

namespace varnok::game {

// The save game of the moment, for the rules: whatever `saveGame` holds when they read or apply
// (tests put their own save game in after construction).
class CurrentGameState final : public Tamsel::SaveGame::IGameState {
 public:
  explicit CurrentGameState(const std::unique_ptr<Tamsel::SaveGame::ISaveGame>& saveGame)
      : saveGame(saveGame) {}
  const gamedb::GameDBPartition& Partition(const gamedb::GameDBType& type) override {
    return saveGame->Partition(type);
  }
  void ApplyTransaction(std::shared_ptr<gamedb::GameDBTransaction> transaction) override {
    saveGame->ApplyTransaction(std::move(transaction));
  }

 private:
  const std::unique_ptr<Tamsel::SaveGame::ISaveGame>& saveGame;
};

struct GameServices {
  // `interactive`: a player is there to answer screens (a window run). Otherwise (headless runs,
  // tests) prompts answer themselves and what would wait for the player gives up instead.
  // `server`: where the client services connect (nothing connects before the first request).
  // `soundOutput`: where the mixer plays (the window's audio device); silence (NullAudio) without.
  explicit GameServices(engine::Platform platform, bool interactive = false,
                        VarnokGames::Orbisk::OrbiskServerConfigManager server = {},
                        std::unique_ptr<engine::IAudioBackend> soundOutput = nullptr);
  GameServices(const GameServices&) = delete;
  GameServices& operator=(const GameServices&) = delete;

  engine::Platform platform;
  const bool interactive;
  // A script drives the run and answers the consent screens by tap. With neither a player nor a
  // script the consent screens give the most private answer themselves.
  bool scripted = false;
  // Set (by --seed): the mini-game's boards and codes repeat run by run.
  std::optional<uint32_t> miniGameSeed;
  // Set when the run cannot go on (the boot gives up on the save game); the executable then
  // quits with a non-zero exit code.
  std::optional<std::string> fatalError;
  // The authored balancing, loaded and checked by the executable before the scenes start.
  balancing::BalancingContent balancing;

  std::unique_ptr<Tamsel::SaveGame::ISaveGame> saveGame;
  std::unique_ptr<settings::LocalSettingsManager> localSettings;
  std::unique_ptr<settings::DSGVOManager_v2> consent;
  std::unique_ptr<settings::NotificationHandler> notifications;
  // The one connection to the server and what the client services share; declared before the
  // services, which use them to the end.
  VarnokGames::Orbisk::OrbiskServerConnection serverConnection;
  VarnokGames::Orbisk::OrbiskClientContext client{serverConnection};
  std::unique_ptr<VarnokGames::Orbisk::IDevEnvironmentService> environments;
  std::unique_ptr<VarnokGames::Orbisk::IConfigService> config;
  std::unique_ptr<VarnokGames::Orbisk::IUserService> users;
  // Telemetry's view of the connection and the account; the lifecycle raises its notifications.
  VarnokGames::Orbisk::ConnectionTelemetryClient telemetryClient;
  std::unique_ptr<VarnokGames::Orbisk::ITelemetryService> telemetry;
  std::unique_ptr<VarnokGames::Orbisk::IGameDBSyncService> sync;
  // The sync-down's request for the server's partitions (user id, names, token); by default over
  // the server connection.
  std::function<engine::Task<VarnokGames::Orbisk::Messages::GameDBGetResponse>(
      std::optional<std::string> userId, std::vector<std::string> names, std::string token)>
      partitionDownload;
  std::unique_ptr<ui::IMenuLayer> menu;
  std::unique_ptr<tutorial::ITutorialGate> tutorials;
  // The language and the authored texts (English only until the executable hands it the
  // content's languages); the process's language manager while it lives.
  com::varnokgames::loca::LanguageManager languages;

  sdk::RewardedAdsManager ads;
  sdk::FacebookManager facebook;
  sdk::HelpshiftManager helpshift;
  CurrencyManager currency;
  // The music and effects groups with their exposed volumes, which the audio switches set; the
  // same groups and parameters whether the output is a device or silence.
  std::unique_ptr<engine::IAudioBackend> audioOutput;
  engine::AudioMixer mixer{*audioOutput};
  // Reaches the mixer while the lifecycle holds it.
  settings::AudioManager audio;
  boosts::PremiumBoostManager premiumBoosts;
  CurrentGameState gameState{saveGame};
  boosts::GlobalBoostManager globalBoosts{gameState, premiumBoosts, &TimeManager::UtcNow};
  SessionManager session{*this};
};

}  // namespace varnok::game
