// A headless engine with fake platform services and recording stand-ins, for the boot sequence
// and lifecycle tests.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/fakes/fake_platform.h"
#include "engine/host/headless_host.h"
#include "flow/game_scenes.h"
#include "flow/game_services.h"
#include "flow/lifecycle.h"
#include "game/save_schema/game_save_schema.h"
#include "game/tower/transactions/tower_transactions.h"
#include "gamedb/game_db_exception.h"
#include "gamedb/game_db_helper.h"
#include "gamedb/hashed_file_util.h"
#include "memory_game_state.h"
#include "recording_telemetry.h"
#include "support/log_capture.h"

namespace varnok::game::testing {

// Applies the transactions to partitions in memory and records them by name; the statistics the
// boot reads are set up per test.
class RecordingSaveGame final : public Tamsel::SaveGame::ISaveGame {
 public:
  // A failure travels inside the returned future and is not thrown from the call. Both futures are
  // already settled on return, and every call counts in initializeCalls, failed or not. With
  // failingInitializations = 2, calls one and two fail and leave the save closed, and call three
  // opens it.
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
  // Closes the save but keeps the partitions, statistics and recorded names, so a later Initialize
  // reopens the same data.
  void Stop() override { initialized = false; }
  bool IsSaveFailing() const override { return saveFailing; }
  Tamsel::SaveGame::StatisticsView Statistics() const override { return statistics; }
  // Changes the statistics in place, so the next Statistics() call already carries the new id and
  // a raised version.
  void ApplyVarnokId(const std::string& vkid) override {
    statistics.vkid = vkid;
    applied("VarnokId");
  }
  void ApplySessionStart(DateTime time) override {
    statistics.sessionStart = time;
    applied("SessionStart");
  }
  // The end time is dropped. Play time and balance are kept apart from the statistics, where only
  // the version moves.
  void ApplySessionEnd(DateTime, TimeSpan playTime, double balance) override {
    lastPlayTime = playTime;
    lastBalance = balance;
    applied("SessionEnd");
  }
  // The game's other transactions apply to partitions held in memory, recorded by their names.
  const gamedb::GameDBPartition& Partition(const gamedb::GameDBType& type) override {
    return state.Partition(type);
  }
  // The checks run before anything changes: a closed save or a scripted InitGame failure throws
  // with the state, the recorded names and the version untouched. The list of transactions
  // therefore holds only what was really applied.
  void ApplyTransaction(std::shared_ptr<gamedb::GameDBTransaction> transaction) override {
    if (!initialized) throw gamedb::GameDBException("the save game is not open");
    // The cast yields null for other kinds of transaction, so a pending InitGame failure never
    // hits them or gets used up by them.
    const auto* init =
        dynamic_cast<const Tamsel::SaveGame::Transactions::InitGameTransaction*>(transaction.get());
    if (init != nullptr && failingInitGames > 0) {
      --failingInitGames;
      throw std::runtime_error("Transaction InitGame cannot be applied");
    }
    state.ApplyTransaction(transaction);
    // Kept by value, so tests can read the first-start arguments after the transaction itself is
    // gone.
    if (init != nullptr) initGame = *init;
    applied(names().GetTransactionName(*transaction));
  }

  // The session bookkeeping among the transactions, in order.
  std::vector<std::string> SessionTransactions() const {
    std::vector<std::string> sessions;
    for (const auto& name : transactions) {
      if (name.starts_with("Session")) sessions.push_back(name);
    }
    return sessions;
  }

  bool initialized = false;
  bool saveFailing = false;
  // The next this many Initialize calls fail, with this error.
  int failingInitializations = 0;
  // One stored exception serves every scripted failure; a test may put another in its place before
  // the boot.
  std::exception_ptr initializationError = std::make_exception_ptr(std::runtime_error("disk on fire"));
  // The next this many first-start transactions throw.
  int failingInitGames = 0;
  int initializeCalls = 0;
  Tamsel::SaveGame::StatisticsView statistics;
  std::vector<std::string> transactions;
  Tamsel::SaveGame::Transactions::InitGameTransaction initGame;
  TimeSpan lastPlayTime;
  double lastBalance = 0;
  MemoryGameState state;

 private:
  // Each Apply method ends here, after its change is made, so the version rises by exactly one per
  // recorded name.
  void applied(const std::string& name) {
    transactions.push_back(name);
    ++statistics.version;
  }

  // Built on first use and shared by every instance in the process. The helper is never deleted,
  // so it stays usable during static destruction.
  static const gamedb::GameDBHelper& names() {
    static const auto* helper = [] {
      auto* registry = new gamedb::GameDBHelper;
      registry->RegisterAssembly(GameDBTypes());
      return registry;
    }();
    return *helper;
  }
};

class RecordingUserService final : public VarnokGames::Orbisk::IUserService {
 public:
  void Initialize() override {}
  bool HasStoredUser() const override { return storedUser; }
  // Records the three arguments as one string, such as "id|A|live", and makes HasStoredUser true
  // from then on. It leaves userId empty; a test that needs one sets it.
  void RegisterNewUser(const std::string& vkid, const std::string& abGroup,
                       const std::string& environment) override {
    registrations.push_back(vkid + "|" + abGroup + "|" + environment);
    storedUser = true;
  }
  void ShutDownService() override { ++shutDowns; }
  std::optional<std::string> UserId() const override { return userId; }
  std::optional<std::string> VKID() const override { return std::nullopt; }
  std::optional<std::string> ABGroup() const override { return std::nullopt; }
  std::string UserHandle() const override { return "N/A"; }
  std::string AuthenticationToken() const override { return token; }

  bool storedUser = false;
  std::vector<std::string> registrations;
  std::optional<std::string> userId;
  std::string token;
  int shutDowns = 0;
};

// Uploads nothing; tests raise its event by hand.
class RecordingSyncService final : public VarnokGames::Orbisk::IGameDBSyncService {
 public:
  void Initialize() override { ++initializations; }
  void ShutDownService() override { ++shutDowns; }
  bool IsServerSyncRequested() const override { return false; }

  int initializations = 0;
  int shutDowns = 0;
};

// Answers each request with the next queued future.
class ScriptedEnvironments final : public VarnokGames::Orbisk::IDevEnvironmentService {
 public:
  // With nothing queued the answer is a ready list holding only "live", so a plain boot needs no
  // set-up. Queued futures are used up in order, and one whose promise is still open holds the
  // caller back until the test settles it.
  engine::Future<std::vector<VarnokGames::Orbisk::DevEnvironment>> GetAvailableDevEnvironments()
      override {
    ++requests;
    if (answers.empty()) return engine::FromResult(std::vector<VarnokGames::Orbisk::DevEnvironment>{{"live"}});
    // Copied out before the erase, which would invalidate a reference to the front element.
    auto next = answers.front();
    answers.erase(answers.begin());
    return next;
  }
  std::vector<engine::Future<std::vector<VarnokGames::Orbisk::DevEnvironment>>> answers;
  int requests = 0;
};

class FixedAbGroup final : public VarnokGames::Orbisk::IConfigService {
 public:
  // Passing std::nullopt answers as a device without a group; the answer is ready at once either
  // way.
  explicit FixedAbGroup(std::optional<std::string> group) : group(std::move(group)) {}
  engine::Future<std::optional<std::string>> GetABGroup() override {
    return engine::FromResult(group);
  }
  std::optional<std::string> group;
};

struct FlowFixture {
  // Each frame advances 0.1 s by default, and the frame counts in the tests rely on that step.
  explicit FlowFixture(double frameStep = 0.1, bool interactive = false)
      : services(fakes.Services(), interactive),
        host(engine::HeadlessOptions{.frameStep = frameStep}) {
    // The raw pointer is taken before the move, since the unique_ptr is null afterwards. The
    // services own the fake; the pointer is only for looking at it and dies with them. The other
    // fakes below follow the same pattern.
    auto save = std::make_unique<RecordingSaveGame>();
    saveGame = save.get();
    services.saveGame = std::move(save);
    auto users = std::make_unique<RecordingUserService>();
    userService = users.get();
    services.users = std::move(users);
    auto envs = std::make_unique<ScriptedEnvironments>();
    environments = envs.get();
    services.environments = std::move(envs);
    services.config = std::make_unique<FixedAbGroup>("A");
    services.telemetry = std::make_unique<RecordingTelemetry>();
    auto sync = std::make_unique<RecordingSyncService>();
    syncService = sync.get();
    services.sync = std::move(sync);
    // Content goes in before any scene is loaded. Tests may still alter the records until they
    // call BootToTower.
    AddTowers(services.balancing);
    RegisterGameScenes(host.GetWorld().Scenes(), services);
  }

  // Stores `record` as the device's consent and reopens the manager, as the next start would.
  void StoreConsent(const settings::ConsentRecord& record) {
    gamedb::HashedFileUtil(fakes.fileSystem, fakes.dataDirectory.Path())
        .SaveSecure(settings::DSGVOManager_v2::ItemName, settings::DSGVOManager_v2::Encode(record));
    services.consent =
        std::make_unique<settings::DSGVOManager_v2>(fakes.fileSystem, fakes.dataDirectory.Path());
  }

  // "Tower_01" and "Tower_02", each of one floor with one ship of 1 s flights.
  static void AddTowers(balancing::BalancingContent& content) {
    auto ship = std::make_unique<balancing::ShipConfig>();
    ship->flyInLength = ship->flyOutLength = 1;
    auto floor = std::make_unique<balancing::FloorBalancing>();
    floor->ship = ship.get();
    // Ship 0 is offered from level 1 at no cost.
    floor->shipUnlocks = {{1, 0}};
    // One entry per floor level. Reaching level 2 costs the second entry's 20 credits. A round
    // without crew at level 1 takes 1 s out, 1 s in and 4 s of unloading, 6 s in all, which the
    // tests use to turn progress into seconds.
    floor->balancing = {{.cost = 10, .productionRate = 5, .productionTime = 4, .shipCount = 1},
                        {.cost = 20, .productionRate = 8, .productionTime = 4, .shipCount = 1}};
    for (const char* id : {"Tower_01", "Tower_02"}) {
      auto tower = std::make_unique<balancing::TowerBalancing>();
      tower->id = id;
      tower->maxFloorLevel = 2;
      tower->floors = {floor.get()};
      content.towers.towers.push_back(tower.get());
      content.towerRecords.push_back(std::move(tower));
    }
    // Moved only after the loop, which still needs floor.get(). Moving a unique_ptr does not move
    // the object, so the addresses stored above stay valid.
    content.floorRecords.push_back(std::move(floor));
    content.shipRecords.push_back(std::move(ship));
  }

  // Plays the start-up scenes until the lifecycle reports the tower.
  bool BootToTower(double maxSeconds = 30) {
    host.GetWorld().Scenes().Load(FirstScene);
    return host.RunUntil(
        [] { return Lifecycle::Instance() && Lifecycle::Instance()->State() == LifecycleState::Tower; },
        maxSeconds);
  }

  // Members are built from top to bottom and destroyed in reverse. The log comes first, so it is
  // there while all the others are built and torn down; the fakes precede the services that are
  // built from them.
  varnok::testing::LogCapture log;
  engine::FakePlatform fakes;
  GameServices services;
  // Declared after the services: the scene objects that use them go first.
  engine::HeadlessHost host;
  // Not owned: these point into the services and become invalid if a test replaces the service
  // there.
  RecordingSaveGame* saveGame;
  RecordingUserService* userService;
  ScriptedEnvironments* environments;
  RecordingSyncService* syncService;
};

}  // namespace varnok::game::testing
