// A headless engine with fake platform services and recording stand-ins, for the boot sequence
// and lifecycle tests.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/fakes/fake_platform.h"
#include "engine/host/headless_host.h"
#include "flow/game_scenes.h"
#include "flow/game_services.h"
#include "flow/lifecycle.h"
#include "gamedb/hashed_file_util.h"
#include "memory_game_state.h"
#include "support/log_capture.h"

namespace varnok::game::testing {

// Records the transactions by name; the statistics are set up per test.
class RecordingSaveGame final : public Tamsel::SaveGame::ISaveGame {
 public:
  engine::Future<> Initialize() override {
    ++initializeCalls;
    if (failingInitializations > 0) {
      --failingInitializations;
      engine::Promise<> failed;
      failed.SetException(initializationError);
      return failed.GetFuture();
    }
    initialized = true;
    return engine::CompletedFuture();
  }
  bool IsInitialized() const override { return initialized; }
  void Stop() override { initialized = false; }
  bool IsSaveFailing() const override { return saveFailing; }
  Tamsel::SaveGame::StatisticsView Statistics() const override { return statistics; }
  double StoredCredits() const override { return credits; }
  void ApplyInitGame(const Tamsel::SaveGame::InitGame& record) override {
    if (failingInitGames > 0) {
      --failingInitGames;
      throw std::runtime_error("Transaction InitGame cannot be applied");
    }
    initGame = record;
    applied("InitGame");
  }
  void ApplyVarnokId(const std::string& vkid) override {
    statistics.vkid = vkid;
    applied("VarnokId");
  }
  void ApplySessionStart(DateTime time) override {
    statistics.sessionStart = time;
    applied("SessionStart");
  }
  void ApplySessionEnd(DateTime, TimeSpan playTime, double balance) override {
    lastPlayTime = playTime;
    lastBalance = balance;
    applied("SessionEnd");
  }
  // The game's other transactions apply to partitions held in memory.
  const gamedb::GameDBPartition& Partition(const gamedb::GameDBType& type) override {
    return state.Partition(type);
  }
  void ApplyTransaction(std::shared_ptr<gamedb::GameDBTransaction> transaction) override {
    state.ApplyTransaction(transaction);
    applied(transaction->GetRecordType().FullName());
  }

  bool initialized = false;
  bool saveFailing = false;
  // The next this many Initialize calls fail, with this error.
  int failingInitializations = 0;
  std::exception_ptr initializationError = std::make_exception_ptr(std::runtime_error("disk on fire"));
  // The next this many first-start transactions throw.
  int failingInitGames = 0;
  int initializeCalls = 0;
  Tamsel::SaveGame::StatisticsView statistics;
  double credits = 0;
  std::vector<std::string> transactions;
  Tamsel::SaveGame::InitGame initGame;
  TimeSpan lastPlayTime;
  double lastBalance = 0;
  MemoryGameState state;

 private:
  void applied(const std::string& name) {
    transactions.push_back(name);
    ++statistics.version;
  }
};

class RecordingUserService final : public VarnokGames::Orbisk::IUserService {
 public:
  void Initialize() override {}
  bool HasStoredUser() const override { return storedUser; }
  void RegisterNewUser(const std::string& vkid, const std::string& abGroup,
                       const std::string& environment) override {
    registrations.push_back(vkid + "|" + abGroup + "|" + environment);
    storedUser = true;
  }
  bool storedUser = false;
  std::vector<std::string> registrations;
};

// Answers each request with the next queued future.
class ScriptedEnvironments final : public VarnokGames::Orbisk::IDevEnvironmentService {
 public:
  engine::Future<std::vector<VarnokGames::Orbisk::DevEnvironment>> GetAvailableDevEnvironments()
      override {
    ++requests;
    if (answers.empty()) return engine::FromResult(std::vector<VarnokGames::Orbisk::DevEnvironment>{{"live"}});
    auto next = answers.front();
    answers.erase(answers.begin());
    return next;
  }
  std::vector<engine::Future<std::vector<VarnokGames::Orbisk::DevEnvironment>>> answers;
  int requests = 0;
};

class FixedAbGroup final : public VarnokGames::Orbisk::IConfigService {
 public:
  explicit FixedAbGroup(std::optional<std::string> group) : group(std::move(group)) {}
  engine::Future<std::optional<std::string>> GetABGroup() override {
    return engine::FromResult(group);
  }
  std::optional<std::string> group;
};

struct FlowFixture {
  explicit FlowFixture(double frameStep = 0.1, bool interactive = false)
      : services(fakes.Services(), interactive),
        host(engine::HeadlessOptions{.frameStep = frameStep}) {
    auto save = std::make_unique<RecordingSaveGame>();
    saveGame = save.get();
    services.saveGame = std::move(save);
    auto users = std::make_unique<RecordingUserService>();
    userService = users.get();
    services.users = std::move(users);
    auto envs = std::make_unique<ScriptedEnvironments>();
    environments = envs.get();
    services.environments = std::move(envs);
    RegisterGameScenes(host.GetWorld().Scenes(), services);
  }

  // Stores `record` as the device's consent and reopens the manager, as the next start would.
  void StoreConsent(const settings::ConsentRecord& record) {
    gamedb::HashedFileUtil(fakes.fileSystem, fakes.dataDirectory.Path())
        .SaveSecure(settings::DSGVOManager_v2::ItemName, settings::DSGVOManager_v2::Encode(record));
    services.consent =
        std::make_unique<settings::DSGVOManager_v2>(fakes.fileSystem, fakes.dataDirectory.Path());
  }

  // Plays the start-up scenes until the lifecycle reports the tower.
  bool BootToTower(double maxSeconds = 30) {
    host.GetWorld().Scenes().Load(FirstScene);
    return host.RunUntil(
        [] { return Lifecycle::Instance() && Lifecycle::Instance()->State() == LifecycleState::Tower; },
        maxSeconds);
  }

  varnok::testing::LogCapture log;
  engine::FakePlatform fakes;
  GameServices services;
  // Declared after the services: the scene objects that use them go first.
  engine::HeadlessHost host;
  RecordingSaveGame* saveGame;
  RecordingUserService* userService;
  ScriptedEnvironments* environments;
};

}  // namespace varnok::game::testing
