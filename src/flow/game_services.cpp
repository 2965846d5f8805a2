#include "flow/game_services.h"

#include "game/save_schema/game_save_schema.h"
#include "ui/consent_screens.h"
#include "ui/game_menu_layer.h"

namespace varnok::game {
namespace {

std::unique_ptr<ui::IMenuLayer> makeMenuLayer(GameServices& services) {
  auto layer = std::make_unique<ui::GameMenuLayer>(
      ui::GameMenuLayer::Options{.answerByItself = !services.interactive});
  ui::RegisterBootPrompts(*layer);
  // The consent manager is read when the screen is made: tests replace it.
  const auto nobodyAnswers = [&services] { return !services.interactive && !services.scripted; };
  layer->Register(ui::DSGVOScreen_v2::Id, [nobodyAnswers] { return ui::DSGVOScreenTemplate(nobodyAnswers()); });
  layer->Register(ui::DSGVOManageScreen_v2::Id, [&services, nobodyAnswers] {
    return ui::DSGVOManageScreenTemplate(*services.consent, nobodyAnswers());
  });
  return layer;
}

}  // namespace

GameServices::GameServices(engine::Platform platform, bool interactive)
    : platform(platform),
      interactive(interactive),
      saveGame(std::make_unique<Tamsel::SaveGame::GameDBSaveGame>(
          platform.fileSystem, platform.dataDirectory.Path(), GameSaveGameSchema())),
      localSettings(std::make_unique<settings::LocalSettingsManager>(
          platform.fileSystem, platform.dataDirectory.Path(), platform.display)),
      language(std::make_unique<settings::StandInLanguage>()),
      consent(std::make_unique<settings::DSGVOManager_v2>(platform.fileSystem,
                                                           platform.dataDirectory.Path())),
      notifications(std::make_unique<settings::NotificationHandler>(
          platform.notifications, platform.appInfo, balancing.global.notifications)),
      environments(std::make_unique<VarnokGames::Orbisk::StandInDevEnvironmentService>()),
      config(std::make_unique<VarnokGames::Orbisk::StandInConfigService>()),
      users(std::make_unique<VarnokGames::Orbisk::StandInUserService>()),
      telemetry(std::make_unique<VarnokGames::Orbisk::StandInTelemetryService>()),
      sync(std::make_unique<VarnokGames::Orbisk::StandInGameDBSyncService>()),
      menu(makeMenuLayer(*this)),
      tutorials(std::make_unique<tutorial::StandInTutorialGate>()) {
  mixer.AddGroup("Music", settings::AudioManager::MusicParameter);
  mixer.AddGroup("SFX", settings::AudioManager::SfxParameter);
}

}  // namespace varnok::game
