#include "flow/boot_context.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "core/time_manager.h"
#include "core/varnok_logging_service.h"
#include "engine/core/exception_text.h"
#include "engine/core/logger.h"
#include "engine/host/engine.h"
#include "engine/platform/crypto.h"
#include "engine/platform/display.h"
#include "flow/game_services.h"
#include "gamedb/game_db_exception.h"
#include "flow/lifecycle.h"
#include "ui/haptics.h"
#include "game/tower/transactions/tower_transactions.h"
#include "savegame/inventory.h"

namespace varnok::game {
namespace {

const Logger log("BootContext");

}  // namespace

double RegistrationRetryDelay(int attempt) {
  return attempt >= 5 ? 30.0 : static_cast<double>(1 << std::max(attempt, 1));
}

void BootContext::OnCreate() {
  if (!ClaimInstance(*this)) log.Error("Found duplicate BootContext.");
}

void BootContext::OnStart() { StartRoutine(startUp()); }

void BootContext::OnDestroy() { ReleaseInstance(*this); }

void BootContext::startServerRequests() {
  environmentsTask = services.environments->GetAvailableDevEnvironments();
  abGroupTask = services.config->GetABGroup();
}

// A step that throws ends the start-up where it is: a player sees the error and may start over
// from step 0 (with the database closed, so that it opens afresh); without a player the run ends
// with the error. Nothing after the failed step runs.
engine::Routine BootContext::startUp() {
  auto& saveGame = *services.saveGame;
  for (;;) {
    std::string failure;
    try {
      co_await startUpSteps();
      co_return;
    } catch (const std::exception& e) {
      failure = e.what();
    } catch (...) {
      failure = "unknown error";
    }
    const bool databaseFailed = !saveGame.IsInitialized();
    const std::string message = databaseFailed ? DatabaseFailure : StartFailure + failure;
    if (!databaseFailed) log.Error("A start-up step failed: " + failure);
    if (!services.interactive) {
      // Without a screen to show it on, the reason goes with the message.
      services.fatalError = databaseFailed ? message + " " + failure : message;
      log.Error(message + " Quitting.");
      engine::Engine::Current().RequestQuit();
      co_return;
    }
    co_await awaitRetry(databaseFailed ? DatabaseErrorScreen : StartErrorScreen);
    if (saveGame.IsInitialized()) saveGame.Stop();
  }
}

// The answer may come after this routine has ended with its scene, hence the shared flag and the
// services (which outlive every scene) rather than this context.
engine::Routine BootContext::awaitRetry(const char* screenId) {
  const auto retry = std::make_shared<bool>(false);
  GameServices& game = services;
  const std::string id = screenId;
  services.menu->PushScreen(id, [&game, retry, id](const ui::ScreenResult&) {
    *retry = true;
    game.menu->PopScreen(id);
  });
  const auto retryChosen = [retry] { return *retry; };
  co_await engine::Until(retryChosen);
}

engine::Routine BootContext::startUpSteps() {
  using engine::EndOfFrame;
  using engine::Until;
  auto& engine = engine::Engine::Current();
  auto& platform = services.platform;
  auto& saveGame = *services.saveGame;

  // Step 0
  adsInitialized = std::make_shared<bool>(false);
  services.notifications->CancelAllNotifications();
  platform.appInfo.SetTargetFrameRate(60);
  VarnokGames::Logging::VarnokLoggingService::Instance().Initialize();
  co_await openDatabase();

  // Step 1
  const auto& settings = *services.localSettings;
  platform.display.SetSleepTimeout(settings.SleepMode() ? engine::SleepTimeoutSystemSetting
                                                        : engine::SleepTimeoutNever);
  services.audio.SetMusic(settings.Music());
  services.audio.SetSFX(settings.SFX());
  ui::Haptics::Configure(&platform.vibration, settings.Vibration());
  // The stored level applies at every start, not only the first.
  platform.appInfo.SetTargetFrameRate(settings.TargetFPS());
  // English until the player chooses; a choice made in the game menu outlives the restart.
  services.languages.SetLanguage(
      services.languages.StoredLanguage().value_or(com::varnokgames::loca::SupportedLanguages::EN));
  engine.SetDragThreshold(engine::DragThresholdPixels(platform.display.Dpi()));
  startServerRequests();
  if (!services.consent->Accepted()) showDSGVO();
  const auto consentGiven = [this] { return services.consent->Accepted(); };
  co_await Until(consentGiven);

  // Step 2
  co_await EndOfFrame{};

  // Step 3: first start
  if (saveGame.Statistics().version == 0) {
    services.localSettings->SetFPS(settings::GraphicsLevel::Medium);
    platform.appInfo.SetTargetFrameRate(services.localSettings->TargetFPS());
    auto initGame = std::make_shared<Tamsel::SaveGame::Transactions::InitGameTransaction>();
    initGame->SetInstallVersion(platform.appInfo.Version());
    initGame->SetFirstStart(TimeManager::UtcNow());
    initGame->SetPlatform(platform.appInfo.PlatformName());
    initGame->SetABGroup("");
    saveGame.ApplyTransaction(std::move(initGame));
    co_await EndOfFrame{};
  }

  // Step 4
  if (saveGame.Statistics().vkid.empty()) {
    saveGame.ApplyVarnokId("VK_" + engine::NewGuidHex());
    co_await EndOfFrame{};
  }

  // Step 5
  statistics = saveGame.Statistics();
  services.users->Initialize();
  if (services.users->HasStoredUser()) {
    co_await EndOfFrame{};
  } else {
    // Steps 6 and 7
    co_await obtainRegistrationData();
    services.users->RegisterNewUser(statistics.vkid, abGroup, selectedEnvironment);
    selectedEnvironment.clear();
    co_await EndOfFrame{};
  }

  // Step 8
  services.telemetry->Initialize();
  services.sync->Initialize();
  services.facebook.InitializeSDK(services.consent->AcceptedAnalytics());
  services.notifications->RegisterChannels();
  *adsInitialized = false;
  services.ads.SetUserId(statistics.vkid);
  // The player's answer applies whether or not it could be stored: a failed save must not turn
  // into a consent the player never gave.
  const auto& consent = *services.consent;
  services.ads.SetUserConsent(consent.AcceptedPersonalAds());
  services.ads.SetDoNotSell(!consent.AcceptedPersonalAds());
  services.ads.SetAgeRestrictedUser(!consent.AcceptedAge());
  if (!consent.HasSavedConfig()) log.Warn("The consent is not stored; it applies to this run only.");
  services.ads.Initialize([flag = adsInitialized] { *flag = true; });
  const auto adsReady = [flag = adsInitialized] { return *flag; };
  co_await Until(adsReady);

  // Step 9
  co_await EndOfFrame{};

  // Step 10
  services.session.OnSessionStart();
  co_await EndOfFrame{};

  // Step 11
  services.helpshift.Initialize();
  services.helpshift.SetLanguage("en");
  services.premiumBoosts.Reset(services.balancing.global.premiumBoosts);
  co_await EndOfFrame{};

  // Step 12
  services.tutorials->ResetUIGating();
  co_await EndOfFrame{};

  // Step 13
  services.currency.SyncWithDB(saveGame.Get<Tamsel::SaveGame::DB::Inventory>().currencies);
  co_await EndOfFrame{};

  // Step 14
  if (auto* lifecycle = Lifecycle::Instance()) {
    lifecycle->SwitchToTower(Lifecycle::FirstTowerId);
  } else {
    log.Error("No Lifecycle to switch to the first tower.");
  }
}

namespace {

// Another game process holds the data folder: trying again while it runs cannot help.
bool isFolderInUse(const engine::Future<>& initialized) {
  if (!initialized.IsFaulted()) return false;
  try {
    std::rethrow_exception(initialized.Error());
  } catch (const gamedb::DataFolderInUseException&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

// Every later step reads or writes the save game, so a database that does not open fails the
// start-up after a few attempts instead of letting the boot go on into a broken game.
engine::Routine BootContext::openDatabase() {
  auto& saveGame = *services.saveGame;
  for (int attempt = 1;; ++attempt) {
    const auto initialized = saveGame.Initialize();
    const auto databaseOpened = [initialized] { return initialized.IsDone(); };
    co_await engine::Until(databaseOpened);
    if (saveGame.IsInitialized()) co_return;
    const std::string reason = initialized.IsFaulted() ? engine::ExceptionText(initialized.Error())
                                                       : "the database did not open";
    log.Error("Database initialisation failed (attempt " + std::to_string(attempt) + " of " +
              std::to_string(DatabaseOpenAttempts) + "): " + reason);
    if (attempt == DatabaseOpenAttempts || isFolderInUse(initialized)) throw std::runtime_error(reason);
    co_await engine::Seconds(DatabaseRetrySeconds);
  }
}

// Registration needs an environment name and an A/B group (or the "<none>" fallback). A failed or
// empty answer is retried with growing pauses while the player sees the no-connection screen;
// the routine never registers without them and never gives up silently.
engine::Routine BootContext::obtainRegistrationData() {
  for (int attempt = 1;; ++attempt) {
    // Lambdas are named before co_await: g++ 12 frees a temporary one twice.
    const auto environmentsAnswered = [this] { return environmentsTask.IsDone(); };
    co_await engine::Until(environmentsAnswered);
    std::string failure;
    if (environmentsTask.IsFaulted()) {
      failure = "environment list request failed: " + engine::ExceptionText(environmentsTask.Error());
    } else if (environmentsTask.Get().empty()) {
      failure = "the server offered no environment";
    } else {
      selectedEnvironment = environmentsTask.Get().front().name;
      const auto abGroupAnswered = [this] { return abGroupTask.IsDone(); };
      co_await engine::Until(abGroupAnswered);
      if (!abGroupTask.IsFaulted()) {
        const auto& group = abGroupTask.Get();
        abGroup = group && !group->empty() ? *group : NoAbGroup;
        if (attempt > 1) services.menu->PopScreen(NoConnectionScreen);
        co_return;
      }
      failure = "A/B group request failed: " + engine::ExceptionText(abGroupTask.Error());
    }
    const double delay = RegistrationRetryDelay(attempt);
    log.Warn("Cannot register the device yet (" + failure + "); retrying in " +
             std::to_string(static_cast<int>(delay)) + " s.");
    if (services.menu->GetCurrentScreenId() != NoConnectionScreen) {
      services.menu->PushScreen(NoConnectionScreen, nullptr);
    }
    co_await engine::Seconds(delay);
    startServerRequests();
  }
}

void BootContext::showDSGVO() {
  services.menu->PushScreen(ConsentScreen, [this](const ui::ScreenResult& result) {
    services.menu->PopScreen(ConsentScreen);
    if (result.accepted) {
      services.consent->AcceptAllDSGVO();
    } else {
      showDSGVOManagement();
    }
  });
}

void BootContext::showDSGVOManagement() {
  services.menu->PushScreen(ConsentManageScreen, [this](const ui::ScreenResult& result) {
    services.menu->PopScreen(ConsentManageScreen);
    if (result.back) {
      showDSGVO();
      return;
    }
    try {
      services.consent->AcceptDSGVO(result.personalAds, result.analytics, result.overAge16);
    } catch (const settings::ConsentError& e) {
      log.Error(e.what());
      showDSGVOManagement();
    }
  });
}

void BootContext::ResetSaveGame() {
  services.saveGame->Stop();
  // Queued background writes finish first, so that none lands in the emptied directory.
  auto& workers = engine::Engine::Current().Workers();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!workers.IsIdle() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  try {
    services.platform.dataDirectory.DeleteContents();
  } catch (const std::exception& e) {
    log.Error(std::string("Could not reset the save game: ") + e.what());
  }
  engine::Engine::Current().RequestQuit();
}

}  // namespace varnok::game
