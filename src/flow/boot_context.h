// The boot scene's controller: its start-up routine opens the save game, creates the first-start
// records, obtains the consent, restores or registers the device user, starts the background
// services and advertising, opens the session and switches to the first tower.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/client_services.h"
#include "engine/async/future.h"
#include "engine/scene/component.h"
#include "engine/scene/instance_slot.h"
#include "savegame/save_game.h"

namespace varnok::game {

struct GameServices;

class BootContext final : public engine::Component, public engine::InstanceSlot<BootContext> {
 public:
  static constexpr const char* ConsentScreen = "DSGVOScreen_v2";
  static constexpr const char* ConsentManageScreen = "DSGVOManageScreen_v2";
  // Shown while the registration data cannot be had from the server.
  static constexpr const char* NoConnectionScreen = "NoConnectionScreen";
  // The A/B group registered when the server has none.
  static constexpr const char* NoAbGroup = "<none>";
  // A database that does not open is tried this often, this many seconds apart. Then, as for
  // any other step that fails, a player sees an error screen and decides when to start again, and
  // a run without a player ends with an error. The boot never goes on past a failed step.
  static constexpr int DatabaseOpenAttempts = 3;
  static constexpr double DatabaseRetrySeconds = 2.0;
  static constexpr const char* DatabaseErrorScreen = "DatabaseErrorScreen";
  static constexpr const char* StartErrorScreen = "StartErrorScreen";
  static constexpr const char* DatabaseFailure = "The save game cannot be opened.";
  static constexpr const char* StartFailure = "The game cannot start: ";

  explicit BootContext(GameServices& services) : services(services) {}

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

  // Erases all local data and quits.
  void ResetSaveGame();

 private:
  engine::Routine startUp();
  engine::Routine startUpSteps();
  engine::Routine openDatabase();
  engine::Routine awaitRetry(const char* screenId);
  engine::Routine obtainRegistrationData();
  void startServerRequests();
  void showDSGVO();
  void showDSGVOManagement();

  GameServices& services;
  std::shared_ptr<bool> adsInitialized;
  engine::Future<std::vector<VarnokGames::Orbisk::DevEnvironment>> environmentsTask;
  engine::Future<std::optional<std::string>> abGroupTask;
  Tamsel::SaveGame::StatisticsView statistics;
  std::string selectedEnvironment;
  std::string abGroup;
};

// Seconds before the n-th retry of the registration requests (1-based): 2, 4, 8, 16, then 30.
double RegistrationRetryDelay(int attempt);

}  // namespace varnok::game
