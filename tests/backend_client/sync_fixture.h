// A device with its save game on disk, its account and its upload, against the reference server
// in-process on an ephemeral loopback port. The frames run on the virtual clock; while a request
// waits for the server, or the log's worker writes, real time passes without frames, as the
// game's headless runs do.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backend/client/game_db_sync_service.h"
#include "backend/request_wrappers.h"
#include "backend_client/client_fixture.h"
#include "engine/host/headless_host.h"
#include "engine/linux/linux_file_system.h"
#include "game/save_schema/game_save_schema.h"
#include "savegame/save_game.h"
#include "serialization/serializer.h"
#include "support/host_waits.h"
#include "support/paced_frames.h"

namespace varnok::testing {

struct SyncDevice {
  using Uploader = Orbisk::GameDBSyncService::Uploader;

  // `wrap` may stand between the service and the real upload, to change what the server answers.
  // `dataDirectory`: where the save game and the account live, to start the same device again.
  explicit SyncDevice(ServerUnderTest& server, std::function<Uploader(Uploader real)> wrap = nullptr,
                      std::optional<std::filesystem::path> dataDirectory = std::nullopt)
      : server(server),
        device(server.Server().LiveUrl()),
        dataDir(dataDirectory ? *dataDirectory : ownData.Path()) {
    device.client.SetTokenSource([this] { return users ? users->AuthenticationToken() : ""; });
    users = std::make_unique<Orbisk::UserService>(
        device.client, Orbisk::UserCredentialsStore(files, dataDir, keyStore), device.fakes.appInfo);
    Uploader real = [this](auto batch, std::string token) {
      return upload(device.connection, std::move(batch), std::move(token));
    };
    sync = std::make_unique<Orbisk::GameDBSyncService>(
        device.client, [this] { return saveGame->Database(); },
        [this](const std::string& name, float value) { events.emplace_back(name, value); },
        wrap ? wrap(real) : real);
  }
  ~SyncDevice() {
    sync.reset();
    users.reset();
    saveGame->Stop();
    SettleOnHost(host);
  }

  static engine::Task<VarnokGames::Orbisk::Messages::GameDBApplyTransactionsResponse> upload(
      Orbisk::OrbiskServerConnection& connection,
      std::vector<std::shared_ptr<const gamedb::GameDBTransaction>> batch, std::string token) {
    VarnokGames::Orbisk::GameDBAPI api(connection.Connection());
    co_return co_await api.ApplyTransactions(std::move(batch), std::move(token));
  }

  // Opens the save game, registers and logs in, and starts the upload.
  void Start(const std::string& vkid = "VK_sync_device") {
    const auto opened = saveGame->Initialize();
    Play([&] { return opened.IsDone(); }, 30);
    if (opened.IsFaulted()) std::rethrow_exception(opened.Error());
    if (saveGame->Statistics().vkid.empty()) saveGame->ApplyVarnokId(vkid);
    users->Initialize();
    if (!users->HasStoredUser()) users->RegisterNewUser(vkid, "A", "live");
    Play([&] { return users->HasAuthToken(); }, 10);
    sync->Initialize();
  }

  // One frame, after the log's worker finished and a request in flight had a few milliseconds
  // of real time for its reply (a server that is down answers nothing, and its requests time out
  // on the virtual clock).
  void Frame() { PaceFrame(host, device.connection); }
  void Play(double seconds) {
    for (double done = 0; done < seconds - 1e-9; done += host.FrameStep()) Frame();
  }
  // Frames until `done`, at most `seconds` of them.
  bool Play(const std::function<bool()>& done, double seconds) {
    for (double spent = 0; spent < seconds; spent += host.FrameStep()) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  gamedb::GameDBContext& Db() { return *saveGame->Database(); }
  std::string UserId() const { return users->UserId().value_or(""); }

  // Every partition as the server stores it and as the device holds it: bytes, version, token.
  void ExpectServerEqualsDevice() {
    const auto stored = server.Server().Store().LoadPartitions(UserId());
    const auto persisted = Db().PersistedState();
    for (const auto* type : game::GameDBTypes()) {
      if (!type->PartitionName()) continue;
      const std::string& name = *type->PartitionName();
      const auto& partition = Db().GetPartition(*type);
      const auto onServer = stored.find(name);
      const auto inFiles = persisted.find(name);
      EXPECT_EQ(inFiles != persisted.end() ? inFiles->second.Version() : 0u, partition.v.Version())
          << name << " is in the files";
      if (onServer == stored.end()) {
        // The server keeps no partition that no transaction touched: a fresh one, as here.
        EXPECT_EQ(partition.v.Version(), 0u) << name;
        continue;
      }
      EXPECT_EQ(onServer->second.version, partition.v.Version()) << name;
      EXPECT_EQ(onServer->second.token, partition.v.UpdateToken()) << name;
      EXPECT_EQ(onServer->second.bytes, serialization::Serializer::Serialize(partition)) << name;
    }
  }

  ServerUnderTest& server;
  Device device;
  engine::HeadlessHost host{engine::HeadlessOptions{.frameStep = 0.1}};
  engine::LinuxFileSystem files;
  ScratchDirectory ownData;
  std::filesystem::path dataDir;
  engine::AesGcmKeyStore keyStore{std::vector<uint8_t>(engine::AesGcmKeyStore::KeyBytes, 0x42)};
  std::unique_ptr<Tamsel::SaveGame::GameDBSaveGame> saveGame =
      std::make_unique<Tamsel::SaveGame::GameDBSaveGame>(files, dataDir, game::GameSaveGameSchema());
  std::unique_ptr<Orbisk::UserService> users;
  std::unique_ptr<Orbisk::GameDBSyncService> sync;
  std::vector<std::pair<std::string, float>> events;
};

}  // namespace varnok::testing
