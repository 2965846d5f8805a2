/*
 * Wires the services together in the constructor and supplies the adapters they reach each other
 * through. Several links are lambdas that look a service up when called, so a replaced save game,
 * user service or consent manager takes effect without rewiring. Requests draw their token from
 * the user service, the sync reads the save game's database, and telemetry learns of connection,
 * account and scene through its sources. Construction follows the member order in the header, so a
 * member used by another must be declared before it.
 */
#include "flow/game_services.h"

#include "backend/client/config_service.h"
#include "backend/client/game_db_sync_service.h"
#include "backend/client/user_service.h"
#include "backend/request_wrappers.h"
#include "engine/host/engine.h"
#include "game/balancing/balancing_loader.h"
#include "game/minigame/symbol_match_commands.h"
#include "game/save_schema/game_save_schema.h"
#include "ui/consent_screens.h"
#include "ui/game_menu_layer.h"

namespace varnok::game {
namespace {

// A coroutine of its own, so that the request wrapper lives as long as the request.
engine::Task<VarnokGames::Orbisk::Messages::GameDBGetResponse> downloadPartitions(
    VarnokGames::Orbisk::OrbiskServerConnection& connection, std::optional<std::string> userId,
    std::vector<std::string> names, std::string token) {
  // The user id, names and token are parameters by value and so live in the coroutine's frame;
  // `connection` is a reference and must outlive the request.
  VarnokGames::Orbisk::GameDBAPI api(connection.Connection());
  co_return co_await api.GetDB(std::move(userId), std::move(names), std::move(token));
}

// Runs from the constructor's initializer list. `interactive` is fixed by then and may be read at
// once; `scripted` can be set later, so `nobodyAnswers` reads it on each call.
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

VarnokGames::Orbisk::ConnectionTelemetryClient::Sources telemetrySources(GameServices& services) {
  return {
      .connection = [&services] { return &services.serverConnection.Connection(); },
      // The stored account carries the save game's device identifier.
      .storedVkid = [&services]() -> std::optional<std::string> {
        // The account check and the initialization check come before `Statistics()`, so no
        // identifier is read from a save game that is not initialized. An empty identifier counts
        // as none.
        if (!services.users->HasStoredUser() || !services.saveGame->IsInitialized()) return std::nullopt;
        const std::string vkid = services.saveGame->Statistics().vkid;
        if (vkid.empty()) return std::nullopt;
        return vkid;
      },
      .loadedScenes = []() -> std::vector<std::string> {
        // Without a current engine, or with an unnamed active scene, the list is empty instead of
        // holding an empty name.
        if (!engine::Engine::HasCurrent()) return {};
        const std::string& active = engine::Engine::Current().GetWorld().Scenes().Active().name;
        if (active.empty()) return {};
        return {active};
      },
  };
}

}  // namespace

// In the initializers `platform` means the parameter, not the member. `serverConnection`, and with
// it `client`, is built before the services that take `client`. The audio output falls back to
// NullAudio because the mixer, declared after it, dereferences the pointer.
GameServices::GameServices(engine::Platform platform, bool interactive,
                           VarnokGames::Orbisk::OrbiskServerConfigManager server,
                           std::unique_ptr<engine::IAudioBackend> soundOutput)
    : platform(platform),
      interactive(interactive),
      saveGame(std::make_unique<Tamsel::SaveGame::GameDBSaveGame>(
          platform.fileSystem, platform.dataDirectory.Path(), GameSaveGameSchema())),
      localSettings(std::make_unique<settings::LocalSettingsManager>(
          platform.fileSystem, platform.dataDirectory.Path(), platform.display)),
      consent(std::make_unique<settings::DSGVOManager_v2>(platform.fileSystem,
                                                           platform.dataDirectory.Path())),
      notifications(std::make_unique<settings::NotificationHandler>(
          platform.notifications, platform.appInfo, balancing.global.notifications)),
      serverConnection(server),
      environments(std::make_unique<VarnokGames::Orbisk::DevEnvironmentService>()),
      config(std::make_unique<VarnokGames::Orbisk::ConfigService>(client)),
      users(std::make_unique<VarnokGames::Orbisk::UserService>(
          client,
          VarnokGames::Orbisk::UserCredentialsStore(platform.fileSystem, platform.dataDirectory.Path(),
                                                    platform.keyStore),
          platform.appInfo)),
      telemetryClient(telemetrySources(*this)),
      telemetry(std::make_unique<VarnokGames::Orbisk::TelemetryService>(telemetryClient)),
      sync(std::make_unique<VarnokGames::Orbisk::GameDBSyncService>(
          client, [this] { return saveGame ? saveGame->Database() : nullptr; },
          [this](const std::string& name, float value) {
            if (telemetry) telemetry->TrackEvent(name, value);
          })),
      menu(makeMenuLayer(*this)),
      tutorials(std::make_unique<tutorial::StandInTutorialGate>()),
      languages(platform.fileSystem, platform.dataDirectory.Path(),
                std::string(com::varnokgames::loca::DeviceLanguageFromEnvironment())),
      audioOutput(soundOutput ? std::move(soundOutput) : std::make_unique<engine::NullAudio>()) {
  // The lambdas here keep `this`, which stays valid because the object can be neither copied nor
  // moved. Without a user service the token is an empty string.
  client.SetTokenSource([this] { return users ? users->AuthenticationToken() : std::string(); });
  globalBoosts.BoostItemUsed.Connect([this](balancing::ItemTypes item) {
    // A used boost item is booked as one unit spent under the item's name. `UseBoostItem` in
    // flow/item_flow.cpp sends no event itself, unlike `UseInstantCreditsItem`.
    telemetry->TrackCurrencySpend(balancing::ItemTypeName(item), 1, "Inventory");
  });
  partitionDownload = [this](std::optional<std::string> userId, std::vector<std::string> names,
                             std::string token) {
    return downloadPartitions(serverConnection, std::move(userId), std::move(names), std::move(token));
  };
  mixer.AddGroup("Music", settings::AudioManager::MusicParameter);
  mixer.AddGroup("SFX", settings::AudioManager::SfxParameter);
  minigame::RegisterMiniGameCommands();
}

}  // namespace varnok::game
