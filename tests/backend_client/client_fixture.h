// The client services on the test's main thread (a virtual clock drained by hand) against the
// reference server in-process on an ephemeral loopback port, with fake device files.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backend/client/orbisk_client_context.h"
#include "backend/client/stored_user_credentials.h"
#include "backend/client/user_service.h"
#include "core/logger_hub.h"
#include "engine/core/clock.h"
#include "engine/fakes/fake_platform.h"
#include "server/reference_server.h"
#include "server/server_fixture.h"
#include "support/log_capture.h"
#include "support/scratch_directory.h"
#include "support/virtual_loop.h"

namespace varnok::testing {

namespace Orbisk = VarnokGames::Orbisk;

// The category loggers' lines ("[OB-User] Logging in User ..."), for the life of the object.
class ClientLog {
 public:
  ClientLog() {
    id = VarnokGames::Logging::LoggerHub::NewLog().Add(
        [this](std::string_view category, LogSeverity, DateTime, std::string_view text) {
          const std::lock_guard lock(mutex);
          lines.push_back("[" + std::string(category) + "] " + std::string(text));
        });
  }
  ~ClientLog() { VarnokGames::Logging::LoggerHub::NewLog().Remove(id); }
  ClientLog(const ClientLog&) = delete;
  ClientLog& operator=(const ClientLog&) = delete;

  std::vector<std::string> Lines() const {
    const std::lock_guard lock(mutex);
    return lines;
  }
  int Count(std::string_view part) const {
    int count = 0;
    for (const std::string& line : Lines()) count += line.find(part) != std::string::npos;
    return count;
  }
  bool Contains(std::string_view part) const { return Count(part) > 0; }
  void Clear() {
    const std::lock_guard lock(mutex);
    lines.clear();
  }

 private:
  mutable std::mutex mutex;
  std::vector<std::string> lines;
  int id = 0;
};

// The reference server on a loopback port; Stop and Start take it down and bring it back on the
// same port with the same store, as a server that was down for a while.
struct ServerUnderTest {
  ServerUnderTest() { Start(); }

  void Start() {
    auto config = TestServerConfig(scratch);
    if (port != 0) config.listener.live.port = port;
    running.emplace(config, clock);
    port = running->LivePort();
  }
  void Stop() {
    running->Stop();
    running.reset();
  }
  server::ReferenceServer& Server() { return *running; }

  ScratchDirectory scratch;
  engine::SystemClock clock;
  uint16_t port = 0;
  std::optional<server::ReferenceServer> running;
};

// One device: its files, key store and app facts, and the client services' shared parts for an
// endpoint.
struct Device {
  explicit Device(const std::string& url)
      : config(std::nullopt, url), connection(config), client(connection) {}

  Orbisk::UserCredentialsStore Store() {
    return Orbisk::UserCredentialsStore(fakes.fileSystem, fakes.dataDirectory.Path(), fakes.keyStore);
  }
  std::unique_ptr<Orbisk::UserService> MakeUserService() {
    return std::make_unique<Orbisk::UserService>(client, Store(), fakes.appInfo);
  }

  engine::FakePlatform fakes;
  Orbisk::OrbiskServerConfigManager config;
  Orbisk::OrbiskServerConnection connection;
  Orbisk::OrbiskClientContext client;
};

}  // namespace varnok::testing
