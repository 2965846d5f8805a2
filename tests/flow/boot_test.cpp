/*
 * Runs the game's start-up from the first scene to the tower against fake services, then checks
 * which save transactions, registrations, log lines and settings came out of it. A test prepares
 * the fakes before the boot starts, since the steps read them on the way. By default nobody is
 * there to answer: consent falls back to the most private choice, and a fatal error ends the run.
 * An interactive fixture waits on its screens instead, and the test answers by queueing taps by
 * name. Simulated time moves only while the host runs, so waits are written as RunFor or RunUntil.
 */
#include <gtest/gtest.h>

#include <regex>

#include "engine/ui/ui_system.h"
#include "flow/boot_context.h"
#include "gamedb/game_db_exception.h"
#include "flow_fixture.h"
#include "ui/haptics.h"
#include "support/guarded_file_system.h"

namespace varnok::game::testing {
namespace {

// The reference run the other tests vary. The order of the transactions matters: InitGame creates
// the save, VarnokId gives it an id, and SessionStart comes last.
TEST(Boot, FreshInstallRunsEveryStepThroughToTheFirstTower) {
  FlowFixture f;
  f.fakes.display.dpi = 115.0f;
  ASSERT_TRUE(f.BootToTower());

  EXPECT_EQ(f.saveGame->transactions, (std::vector<std::string>{"InitGame", "VarnokId", "SessionStart"}));
  EXPECT_EQ(f.saveGame->initGame.installVersion, "1.0.0");
  EXPECT_EQ(f.saveGame->initGame.platform, "Android");
  EXPECT_EQ(f.saveGame->initGame.abGroup, "");
  const std::string vkid = f.saveGame->statistics.vkid;
  // The id is generated, so only its form can be checked: "VK_" and 32 lowercase hex digits. The
  // same value must then turn up in the registration and at the ads service.
  EXPECT_TRUE(std::regex_match(vkid, std::regex("VK_[0-9a-f]{32}"))) << vkid;
  // A registration is recorded as id, A/B group and environment, joined by "|".
  EXPECT_EQ(f.userService->registrations, std::vector<std::string>{vkid + "|A|live"});

  EXPECT_EQ(f.host.GetEngine().DragThreshold(), 10);
  EXPECT_EQ(f.fakes.appInfo.TargetFrameRate(), 60);
  EXPECT_EQ(f.fakes.display.SleepTimeout(), engine::SleepTimeoutSystemSetting);
  ASSERT_EQ(f.fakes.moviePlayer.plays.size(), 1u);
  EXPECT_EQ(f.fakes.moviePlayer.plays[0].file, "Intro.mp4");
  EXPECT_TRUE(f.fakes.moviePlayer.plays[0].options.controlsHidden);
  EXPECT_TRUE(f.fakes.moviePlayer.plays[0].options.scaleToFit);

  const std::vector<engine::NotificationChannel> channels{
      {"daily", "Daily Reminder", "Generic daily reminder notifications", 3},
      {"tutorial", "Tutorial Reminder", "Tutorial reminder notifications", 3}};
  EXPECT_EQ(f.fakes.notifications.channelRegistrations, channels);
  EXPECT_GE(f.fakes.notifications.cancelAllCalls, 1);

  // Nobody answers the consent screens: the most private answer, stored.
  EXPECT_EQ(f.services.ads.userId, vkid);
  EXPECT_FALSE(f.services.ads.userConsent);
  EXPECT_TRUE(f.services.ads.doNotSell);
  EXPECT_FALSE(f.services.ads.ageRestricted);
  EXPECT_TRUE(f.services.facebook.initialized);
  EXPECT_FALSE(f.services.facebook.analytics);
  EXPECT_TRUE(f.services.consent->HasSavedConfig());
  EXPECT_EQ(f.log.Count("[INF] [Consent] Nobody to answer the consent screens: no personalised ads, no analytics."), 1);
  EXPECT_EQ(f.services.helpshift.language, "en");

  std::vector<std::string> loads;
  for (const auto& line : f.log.Lines()) {
    // The prefix is 29 characters long, so only the scene name is left.
    if (line.starts_with("[INF] [Engine] Scene loaded: ")) loads.push_back(line.substr(29));
  }
  EXPECT_EQ(loads, (std::vector<std::string>{"loading", "preboot", "boot", "tower"}));
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(f.log.Errors().empty()) << f.log.Errors().front();
}

TEST(Boot, ReturningPlayerSkipsFirstStartIdAndRegistration) {
  FlowFixture f;
  // A save with a start count and an id needs neither InitGame nor VarnokId, and the stored user
  // makes registration unnecessary.
  f.saveGame->statistics = {7, "VK_known", DateTime{}};
  f.userService->storedUser = true;
  // This promise is never fulfilled. If the boot waited for the environment list here, BootToTower
  // would not reach the tower.
  engine::Promise<std::vector<VarnokGames::Orbisk::DevEnvironment>> never;
  f.environments->answers.push_back(never.GetFuture());
  ASSERT_TRUE(f.BootToTower()) << "a pending environments request must not hold a returning player";
  EXPECT_EQ(f.saveGame->transactions, std::vector<std::string>{"SessionStart"});
  EXPECT_TRUE(f.userService->registrations.empty());
}

TEST(Boot, SaveWithoutIdGetsOneButNoFirstStart) {
  FlowFixture f;
  // Between a fresh and a returning save: it has been used, so InitGame must not run again, but
  // the id is empty and has to be made up for.
  f.saveGame->statistics = {3, "", DateTime{}};
  ASSERT_TRUE(f.BootToTower());
  EXPECT_EQ(f.saveGame->transactions, (std::vector<std::string>{"VarnokId", "SessionStart"}));
}

TEST(Boot, MissingOrEmptyAbGroupRegistersWithNone) {
  for (const std::optional<std::string>& group : {std::optional<std::string>(""), std::optional<std::string>()}) {
    FlowFixture f;
    f.services.config = std::make_unique<FixedAbGroup>(group);
    ASSERT_TRUE(f.BootToTower());
    ASSERT_EQ(f.userService->registrations.size(), 1u);
    EXPECT_TRUE(f.userService->registrations[0].ends_with("|<none>|live"));
  }
}

TEST(Boot, AConsentThatCannotBeStoredStillReachesTheAdsAsGiven) {
  FlowFixture f;
  varnok::testing::GuardedFileSystem full;
  // Both files are refused, so the consent cannot be saved in either of them.
  full.refused = {"/fake/persistent-data/dsgvo_A.dat", "/fake/persistent-data/dsgvo_B.dat"};
  f.services.consent = std::make_unique<settings::DSGVOManager_v2>(full, "/fake/persistent-data");
  f.services.ads.doNotSell = true;  // sentinels: the answer, not the save state, decides
  f.services.ads.ageRestricted = true;
  ASSERT_TRUE(f.BootToTower());
  EXPECT_FALSE(f.services.consent->HasSavedConfig());
  // The ads must match the answer held in memory even though HasSavedConfig is false. The age flag
  // set to true above must also be overwritten.
  EXPECT_EQ(f.services.ads.userConsent, f.services.consent->AcceptedPersonalAds());
  EXPECT_EQ(f.services.ads.doNotSell, !f.services.consent->AcceptedPersonalAds());
  EXPECT_FALSE(f.services.ads.ageRestricted);
  EXPECT_TRUE(f.log.Contains("Cannot save the consent; it applies to this run only"));
  EXPECT_TRUE(f.log.Contains("[WRN] [BootContext] The consent is not stored; it applies to this run only."));
}

TEST(Boot, TheStoredSettingsApplyAtEveryStartNotOnlyTheFirst) {
  // One stored settings file and the state it must lead to. An empty `file` means that none is
  // written, so the defaults apply.
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    int targetFps;
    int sleepTimeout;
    float musicDb;
    float sfxDb;
    bool haptics;
  };
  // version, musicOff, sfxOff, sleepModeOff, textsOff, vibrationOff, level
  const std::vector<Case> cases{
      {"defaults", {}, 30, engine::SleepTimeoutSystemSetting, 0, 0, true},
      {"high on a 144 Hz display, all off", {1, 0, 0, 0, 1, 1, 1, 1, 1, 2, 0, 0, 0}, 144,
       engine::SleepTimeoutNever, -144, -144, false},
      {"medium, music off", {1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0}, 60, engine::SleepTimeoutSystemSetting,
       -144, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlowFixture f;
    f.fakes.display.refreshRateHz = 144;
    if (!c.file.empty()) f.fakes.fileSystem.WriteAll("/fake/persistent-data/settings.dat", c.file);
    // Replaces the fixture's settings with a manager that reads the fake file system and display,
    // so the file written above is what the boot applies.
    f.services.localSettings = std::make_unique<settings::LocalSettingsManager>(
        f.fakes.fileSystem, "/fake/persistent-data", f.fakes.display);
    f.saveGame->statistics = {7, "VK_known", DateTime{}};  // a returning player
    f.userService->storedUser = true;
    f.StoreConsent({.AcceptedAge = true, .Accepted = true});
    ASSERT_TRUE(f.BootToTower());
    EXPECT_EQ(f.fakes.appInfo.TargetFrameRate(), c.targetFps);
    EXPECT_EQ(f.fakes.display.SleepTimeout(), c.sleepTimeout);
    EXPECT_EQ(f.services.mixer.GetParameter("Music_Volume"), c.musicDb);
    EXPECT_EQ(f.services.mixer.GetParameter("SFX_Volume"), c.sfxDb);
    EXPECT_EQ(ui::Haptics::Enabled(), c.haptics);
  }
}

// The choice is stored as one byte, the language's enum value. A stored language that is not in
// the supported list falls back to English.
TEST(Boot, EnglishUntilThePlayerChoosesThenTheChoiceOutlivesTheRestart) {
  using com::varnokgames::loca::SupportedLanguages;
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    SupportedLanguages expected;
  };
  const std::vector<Case> cases{
      {"no choice yet", {}, SupportedLanguages::EN},
      {"German chosen", {static_cast<uint8_t>(SupportedLanguages::DE)}, SupportedLanguages::DE},
      {"a language this build no longer offers", {static_cast<uint8_t>(SupportedLanguages::JA)},
       SupportedLanguages::EN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlowFixture f;
    com::varnokgames::loca::LanguageContent content;
    // Japanese is left out on purpose, for the third row.
    content.config.supportedLanguageList = {SupportedLanguages::EN, SupportedLanguages::DE};
    f.services.languages.SetContent(std::move(content));
    if (!c.file.empty()) f.fakes.fileSystem.WriteAll("/fake/persistent-data/lang.dat", c.file);
    ASSERT_TRUE(f.BootToTower());
    EXPECT_EQ(f.services.languages.Language(), c.expected);
    // The boot writes the language in use back to the file, so a missing file is created and a
    // language no longer offered is replaced.
    EXPECT_EQ(f.fakes.fileSystem.ReadAll("/fake/persistent-data/lang.dat"),
              std::vector<uint8_t>{static_cast<uint8_t>(c.expected)});
  }
}

TEST(Boot, ThePlayersTapsOnTheConsentScreensDecideWhatTheAdsAndTheSocialSdkGet) {
  // A list of buttons tapped in order on the consent screens, and the answers they must lead to.
  // In the last two rows personal ads are not chosen on the settings page, so the box after saving
  // decides: DSGVODeclineNo refuses them and DSGVODeclineYes allows them. Only accepting
  // everything on the first screen sets `firstPopup`.
  struct Case {
    const char* what;
    std::vector<const char*> taps;
    bool personalAds;
    bool analytics;
    bool firstPopup;
  };
  const std::vector<Case> cases{
      {"accept all", {"DSGVOAcceptAll"}, true, true, true},
      {"back once, then analytics only",
       {"DSGVOSettings", "DSGVOBack", "DSGVOSettings", "DSGVOAnalytics", "DSGVOOverAge16", "DSGVOSave",
        "DSGVODeclineNo"},
       false, true, false},
      {"ads allowed in the box", {"DSGVOSettings", "DSGVOOverAge16", "DSGVOSave", "DSGVODeclineYes"}, true, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlowFixture f(0.1, /*interactive=*/true);
    // Supplies QueueTap. It is declared after the fixture, so it is destroyed before the engine it
    // was built on.
    engine::UiSystem ui(f.host.GetEngine());
    f.host.GetWorld().Scenes().Load(FirstScene);
    ASSERT_TRUE(f.host.RunUntil([&] { return f.services.menu->GetCurrentScreenId() == "DSGVOScreen_v2"; }, 10));
    for (const char* tap : c.taps) {
      // Gives the screen opened by the previous tap time to come up before the next button is
      // tapped.
      f.host.RunFor(0.6);
      ASSERT_TRUE(ui.QueueTap(tap)) << tap;
    }
    ASSERT_TRUE(f.host.RunUntil(
        [] { return Lifecycle::Instance() && Lifecycle::Instance()->State() == LifecycleState::Tower; }, 30));
    EXPECT_EQ(f.services.ads.userConsent, c.personalAds);
    EXPECT_EQ(f.services.ads.doNotSell, !c.personalAds);
    EXPECT_FALSE(f.services.ads.ageRestricted);
    EXPECT_EQ(f.services.facebook.analytics, c.analytics);
    EXPECT_EQ(f.services.consent->AcceptedFirstPopup(), c.firstPopup);

    // The next start asks nothing and applies the stored answer.
    const auto pushes = f.log.Count("Pushed screen DSGVOScreen_v2");
    // A new manager holds nothing in memory, so the answer has to come from the file. The ads are
    // reset as well, so values left from the first start cannot pass for applied ones.
    f.services.consent = std::make_unique<settings::DSGVOManager_v2>(f.fakes.fileSystem, "/fake/persistent-data");
    f.services.ads = {};
    Lifecycle::Instance()->SwitchToBoot();
    // The lifecycle may still report Tower right after SwitchToBoot. Without this second the wait
    // below could end at once on the old state.
    f.host.RunFor(1);
    ASSERT_TRUE(f.host.RunUntil(
        [] { return Lifecycle::Instance() && Lifecycle::Instance()->State() == LifecycleState::Tower; }, 30));
    EXPECT_EQ(f.log.Count("Pushed screen DSGVOScreen_v2"), pushes);
    EXPECT_EQ(f.services.ads.userConsent, c.personalAds);
  }
}

// Three prepared answers are used up in turn: an error, an empty list and a usable one. Both of
// the first two count as failures, with waits of 2 and 4 seconds. The device registers once, with
// the environment from the third answer.
TEST(Boot, FailedOrEmptyEnvironmentListIsRetriedWithFeedbackBeforeRegistering) {
  FlowFixture f;
  engine::Promise<std::vector<VarnokGames::Orbisk::DevEnvironment>> failed;
  failed.SetException(std::make_exception_ptr(std::runtime_error("timeout")));
  f.environments->answers.push_back(failed.GetFuture());
  f.environments->answers.push_back(engine::FromResult(std::vector<VarnokGames::Orbisk::DevEnvironment>{}));
  f.environments->answers.push_back(engine::FromResult(std::vector<VarnokGames::Orbisk::DevEnvironment>{{"staging"}}));

  f.host.GetWorld().Scenes().Load(FirstScene);
  f.host.RunFor(2);
  // The first request has failed by now. Nothing may be registered yet, and the player has been
  // told.
  EXPECT_TRUE(f.userService->registrations.empty());
  EXPECT_EQ(f.log.Count("[WRN] [BootContext] Cannot register the device yet (environment list request failed: timeout); retrying in 2 s."), 1);
  EXPECT_EQ(f.log.Count("Pushed screen NoConnectionScreen"), 1);

  // The boot scene's menu layer, before the switch to the tower replaces it.
  ASSERT_TRUE(f.host.RunUntil([&] { return !f.userService->registrations.empty(); }, 30));
  EXPECT_TRUE(f.services.menu->GetCurrentScreenId().empty()) << "the feedback screen closes again";
  ASSERT_TRUE(f.host.RunUntil([] { return Lifecycle::Instance()->State() == LifecycleState::Tower; }, 30));
  EXPECT_EQ(f.log.Count("(the server offered no environment); retrying in 4 s."), 1);
  EXPECT_EQ(f.environments->requests, 3);
  ASSERT_EQ(f.userService->registrations.size(), 1u);
  EXPECT_TRUE(f.userService->registrations[0].ends_with("|A|staging"));
}

TEST(Boot, ADatabaseThatDoesNotOpenEndsTheRunWithoutAFirstStart) {
  FlowFixture f;
  // Far more failures than attempts, so the run ends because the boot gives up and not because the
  // database recovers.
  f.saveGame->failingInitializations = 100;
  f.host.GetWorld().Scenes().Load(FirstScene);
  ASSERT_TRUE(f.host.RunUntil([&] { return f.host.GetEngine().HasQuit(); }, 30));
  EXPECT_EQ(f.saveGame->initializeCalls, BootContext::DatabaseOpenAttempts);
  EXPECT_EQ(f.log.Count("[ERR] [BootContext] Database initialisation failed (attempt "), 3);
  EXPECT_EQ(f.log.Count("Database initialisation failed (attempt 3 of 3): disk on fire"), 1);
  EXPECT_EQ(f.services.fatalError, "The save game cannot be opened. disk on fire");
  EXPECT_TRUE(f.saveGame->transactions.empty()) << "no first-start step without the database";
  EXPECT_TRUE(f.userService->registrations.empty());
  // The environment list is not even asked for, as that belongs to a later step.
  EXPECT_EQ(f.environments->requests, 0);
}

TEST(Boot, ADataFolderInUseByAnotherProcessEndsTheRunAtOnce) {
  FlowFixture f;
  f.saveGame->failingInitializations = 100;
  // This exception type changes the outcome: other errors are tried again, but a folder held by
  // another process ends the boot after the first attempt. With 100 failures prepared, a retry
  // would show up in initializeCalls.
  f.saveGame->initializationError = std::make_exception_ptr(gamedb::DataFolderInUseException(
      "The data folder /data is in use by another game process (pid 4242)."));
  f.host.GetWorld().Scenes().Load(FirstScene);
  ASSERT_TRUE(f.host.RunUntil([&] { return f.host.GetEngine().HasQuit(); }, 30));
  EXPECT_EQ(f.saveGame->initializeCalls, 1) << "no retry while the other process runs";
  EXPECT_EQ(f.log.Count("Database initialisation failed (attempt 1 of 3): The data folder /data "
                        "is in use by another game process (pid 4242)."),
            1);
  EXPECT_EQ(f.services.fatalError,
            "The save game cannot be opened. The data folder /data is in use by another game "
            "process (pid 4242).");
}

TEST(Boot, APlayerSeesTheDatabaseErrorAndDecidesWhenToTryAgain) {
  FlowFixture f(0.1, /*interactive=*/true);
  engine::UiSystem ui(f.host.GetEngine());
  // With a stored consent the boot goes past the consent screens, so the error screen is the first
  // thing that needs an answer.
  f.StoreConsent({.AcceptedAge = true, .Accepted = true});
  // Exactly as many failures as automatic attempts, so the first attempt after the player's tap
  // succeeds.
  f.saveGame->failingInitializations = BootContext::DatabaseOpenAttempts;
  f.host.GetWorld().Scenes().Load(FirstScene);
  const auto errorShown = [&] {
    return f.services.menu->GetCurrentScreenId() == BootContext::DatabaseErrorScreen;
  };
  ASSERT_TRUE(f.host.RunUntil(errorShown, 30));
  // A minute of waiting must bring neither another attempt nor a quit.
  f.host.RunFor(60);
  EXPECT_EQ(f.saveGame->initializeCalls, BootContext::DatabaseOpenAttempts)
      << "no further attempt until the player asks";
  EXPECT_FALSE(f.host.GetEngine().HasQuit());
  EXPECT_TRUE(f.saveGame->transactions.empty());

  ASSERT_TRUE(ui.QueueTap("DatabaseRetry"));
  ASSERT_TRUE(f.host.RunUntil(
      [] { return Lifecycle::Instance() && Lifecycle::Instance()->State() == LifecycleState::Tower; },
      30));
  // The tap leads to one more attempt: 3 + 1 = 4.
  EXPECT_EQ(f.saveGame->initializeCalls, BootContext::DatabaseOpenAttempts + 1);
  EXPECT_FALSE(f.services.fatalError.has_value());
  EXPECT_EQ(f.saveGame->transactions.front(), "InitGame");
}

// The database opens here, but InitGame throws. The transaction list stays empty, so the failed
// step is not recorded and neither VarnokId nor SessionStart ran after it.
TEST(Boot, AStepThatThrowsEndsARunWithoutAPlayerWithTheErrorAndNothingAfterIt) {
  FlowFixture f;
  f.saveGame->failingInitGames = 1;
  f.host.GetWorld().Scenes().Load(FirstScene);
  ASSERT_TRUE(f.host.RunUntil([&] { return f.host.GetEngine().HasQuit(); }, 30));
  EXPECT_EQ(f.services.fatalError, "The game cannot start: Transaction InitGame cannot be applied");
  EXPECT_EQ(f.log.Count("[ERR] [BootContext] A start-up step failed: Transaction InitGame cannot be applied"), 1);
  EXPECT_EQ(f.log.Count("The game cannot start: Transaction InitGame cannot be applied Quitting."), 1);
  EXPECT_TRUE(f.saveGame->transactions.empty()) << "no later step ran";
  EXPECT_TRUE(f.userService->registrations.empty());
}

TEST(Boot, APlayerSeesAFailedStepAndStartsOverWithTheDatabaseOpenedAgain) {
  FlowFixture f(0.1, /*interactive=*/true);
  engine::UiSystem ui(f.host.GetEngine());
  f.StoreConsent({.AcceptedAge = true, .Accepted = true});
  // InitGame fails once, so the second pass through the steps can succeed.
  f.saveGame->failingInitGames = 1;
  f.host.GetWorld().Scenes().Load(FirstScene);
  const auto errorShown = [&] {
    return f.services.menu->GetCurrentScreenId() == BootContext::StartErrorScreen;
  };
  ASSERT_TRUE(f.host.RunUntil(errorShown, 30));
  f.host.RunFor(30);
  // Asked again after 30 seconds: the screen must not close or be replaced by itself.
  EXPECT_TRUE(errorShown()) << "the error blocks until the player answers";
  EXPECT_FALSE(f.host.GetEngine().HasQuit());
  EXPECT_TRUE(f.saveGame->transactions.empty());
  EXPECT_EQ(f.saveGame->initializeCalls, 1);

  ASSERT_TRUE(ui.QueueTap("StartRetry"));
  ASSERT_TRUE(f.host.RunUntil(
      [] { return Lifecycle::Instance() && Lifecycle::Instance()->State() == LifecycleState::Tower; },
      30));
  // Unlike the retry after a failed opening, this one follows a successful one, so the second call
  // shows that the boot starts again from the database. Each transaction appears once, as the
  // failed pass left none behind.
  EXPECT_EQ(f.saveGame->initializeCalls, 2) << "closed and opened again";
  EXPECT_EQ(f.saveGame->transactions, (std::vector<std::string>{"InitGame", "VarnokId", "SessionStart"}));
  EXPECT_FALSE(f.services.fatalError.has_value());
}

// A failure followed by success leaves only a log line: no fatal error, and the same transactions
// as on a fresh install.
TEST(Boot, ADatabaseThatOpensOnASecondAttemptBootsNormally) {
  FlowFixture f;
  f.saveGame->failingInitializations = 1;
  ASSERT_TRUE(f.BootToTower());
  EXPECT_EQ(f.saveGame->initializeCalls, 2);
  EXPECT_EQ(f.log.Count("Database initialisation failed (attempt 1 of 3): disk on fire"), 1);
  EXPECT_EQ(f.services.fatalError, std::nullopt);
  EXPECT_EQ(f.saveGame->transactions, (std::vector<std::string>{"InitGame", "VarnokId", "SessionStart"}));
}

TEST(Boot, RetryDelaysGrowAndLevelOff) {
  // The delay doubles from 2 seconds and is capped at 30, so attempt 5 gives 30 and not 32.
  // Attempt 50 checks that doubling does not get out of hand for large numbers.
  const std::vector<std::pair<int, double>> cases{{1, 2}, {2, 4}, {3, 8}, {4, 16}, {5, 30}, {50, 30}};
  for (const auto& [attempt, seconds] : cases) EXPECT_EQ(RegistrationRetryDelay(attempt), seconds) << attempt;
}

TEST(Boot, WaitsForConsentAndResetSaveGameEmptiesTheDataDirectoryAndQuits) {
  FlowFixture f(0.1, /*interactive=*/true);  // nobody answers the consent screens
  f.host.GetWorld().Scenes().Load(FirstScene);
  f.host.RunFor(5);
  // An ASSERT, because the instance is used below and a null pointer would crash the test run.
  ASSERT_NE(BootContext::Instance(), nullptr);
  EXPECT_TRUE(f.saveGame->transactions.empty()) << "nothing is written before the consent";
  const std::vector<std::uint8_t> bytes{1, 2, 3};
  // Stands in for an existing save. The boot is still waiting for the consent and has written
  // none, so the reset would otherwise have nothing to remove.
  f.fakes.fileSystem.WriteAll("/fake/persistent-data/Towers_v6_A.dat", bytes);
  BootContext::Instance()->ResetSaveGame();
  // Lets the engine run one frame after the reset before the results are read.
  f.host.RunFrames(1);
  EXPECT_EQ(f.fakes.dataDirectory.deleteContentsCalls, 1);
  EXPECT_FALSE(f.fakes.fileSystem.Exists("/fake/persistent-data/Towers_v6_A.dat"));
  EXPECT_FALSE(f.saveGame->IsInitialized());
  EXPECT_TRUE(f.host.GetEngine().HasQuit());
}

}  // namespace
}  // namespace varnok::game::testing
