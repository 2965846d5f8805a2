#include "flow/game_services.h"

namespace varnok::game {

GameServices::GameServices(engine::Platform platform)
    : platform(platform),
      saveGame(std::make_unique<Tamsel::SaveGame::StandInSaveGame>()),
      localSettings(std::make_unique<settings::StandInLocalSettings>()),
      language(std::make_unique<settings::StandInLanguage>()),
      consent(std::make_unique<settings::StandInConsent>()),
      notifications(std::make_unique<settings::PlatformNotificationHandler>(platform.notifications)),
      environments(std::make_unique<VarnokGames::Orbisk::StandInDevEnvironmentService>()),
      config(std::make_unique<VarnokGames::Orbisk::StandInConfigService>()),
      users(std::make_unique<VarnokGames::Orbisk::StandInUserService>()),
      telemetry(std::make_unique<VarnokGames::Orbisk::StandInTelemetryService>()),
      sync(std::make_unique<VarnokGames::Orbisk::StandInGameDBSyncService>()),
      menu(std::make_unique<ui::StandInMenuLayer>()),
      tutorials(std::make_unique<tutorial::StandInTutorialGate>()),
      premiumBoosts(std::make_unique<boosts::StandInPremiumBoosts>()) {}

}  // namespace varnok::game
