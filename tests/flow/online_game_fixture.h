// The whole game on fake platform services (the save game in the fake file system) against the
// reference server in-process on an ephemeral loopback port. Frames run on the virtual clock;
// before each one the log's worker and any request in flight get real time to finish, as in the
// game's headless runs.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "core/logger_hub.h"
#include "engine/core/clock.h"
#include "engine/fakes/fake_platform.h"
#include "engine/host/headless_host.h"
#include "engine/ui/ui_system.h"
#include "flow/game_scenes.h"
#include "flow/game_services.h"
#include "flow/lifecycle.h"
#include "game/balancing/balancing_loader.h"
#include "gamedb/file_game_db.h"
#include "gamedb/hashed_file_util.h"
#include "server/reference_server.h"
#include "server/raw_socket.h"
#include "server/server_fixture.h"
#include "support/log_capture.h"
#include "support/paced_frames.h"
#include "support/scratch_directory.h"

namespace varnok::game::testing {

struct OnlineGame {
  OnlineGame()
      : server(varnok::testing::TestServerConfig(serverFiles), serverClock),
        services(fakes.Services(), false,
                 VarnokGames::Orbisk::OrbiskServerConfigManager(std::nullopt, server.LiveUrl())),
        ui(host.GetEngine()) {
    services.balancing = balancing::LoadBalancing(VARNOK_CONTENT_DIR);
    RegisterGameScenes(host.GetWorld().Scenes(), services);
  }
  ~OnlineGame() { host.Quit(); }

  void Frame() { varnok::testing::PaceFrame(host, services.serverConnection); }
  bool PlayUntil(const std::function<bool()>& done, double seconds) {
    for (double spent = 0; spent < seconds; spent += host.FrameStep()) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  void Play(double seconds) {
    PlayUntil([] { return false; }, seconds);
  }
  bool InTower() const {
    const auto* lifecycle = Lifecycle::Instance();
    return lifecycle != nullptr && lifecycle->State() == LifecycleState::Tower;
  }
  bool BootToTower() {
    host.GetWorld().Scenes().Load(FirstScene);
    return PlayUntil([this] { return InTower(); }, 60);
  }
  gamedb::GameDBContext& Db() { return *services.saveGame->Database(); }
  std::string UserId() const { return services.users->UserId().value_or(""); }
  // The log file is empty (or absent).
  bool LogFileEmpty() {
    const auto file = fakes.dataDirectory.Path() / "transaction_v6.dat";
    return !fakes.fileSystem.Exists(file) || fakes.fileSystem.ReadAll(file).empty();
  }
  // The payload of a partition's checked file.
  std::vector<uint8_t> PartitionFile(const std::string& name) {
    const gamedb::HashedFileUtil files(fakes.fileSystem, fakes.dataDirectory.Path());
    return files.LoadSecure(gamedb::FileGameDB::PartitionFileName(name, "v6")).value_or(std::vector<uint8_t>{});
  }
  int GiveZuvizUvov(int amount, const std::string& messageId) {
    return varnok::testing::HttpRequest(*server.AdminPort(), "POST", "/users/" + UserId() + "/admin-message",
                                        R"({"messageId":")" + messageId + R"(","zuvizUvov":)" +
                                            std::to_string(amount) + "}")
        .status;
  }

  varnok::testing::LogCapture log;
  // The account's user id, noted while the services still know it.
  std::string userId;
  varnok::testing::ScratchDirectory serverFiles;
  engine::SystemClock serverClock;
  server::ReferenceServer server;
  engine::FakePlatform fakes;
  GameServices services;
  engine::HeadlessHost host{engine::HeadlessOptions{.frameStep = 0.1}};
  engine::UiSystem ui;
};

}  // namespace varnok::game::testing
