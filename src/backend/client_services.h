// The server-facing services the boot sequence starts: environments, A/B group, the device user
// and the database sync. The stand-ins answer as a reachable server does for a fresh
// install; the client services replace them.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/future.h"
#include "engine/core/signal.h"

namespace VarnokGames::Orbisk {

struct DevEnvironment {
  std::string name;
};

class IDevEnvironmentService {
 public:
  virtual ~IDevEnvironmentService() = default;
  virtual varnok::engine::Future<std::vector<DevEnvironment>> GetAvailableDevEnvironments() = 0;
};

class IConfigService {
 public:
  virtual ~IConfigService() = default;
  // The player's A/B group; empty or absent when the server has none.
  virtual varnok::engine::Future<std::optional<std::string>> GetABGroup() = 0;
};

class IUserService {
 public:
  virtual ~IUserService() = default;
  // Restores a stored user and logs in.
  virtual void Initialize() = 0;
  virtual bool HasStoredUser() const = 0;
  virtual void RegisterNewUser(const std::string& vkid, const std::string& abGroup,
                               const std::string& environment) = 0;
};

class IGameDBSyncService {
 public:
  virtual ~IGameDBSyncService() = default;
  virtual void Initialize() = 0;
  // Raised when the server holds a newer save game.
  varnok::engine::Signal<> ServerSyncRequested;
};

class StandInDevEnvironmentService final : public IDevEnvironmentService {
 public:
  varnok::engine::Future<std::vector<DevEnvironment>> GetAvailableDevEnvironments() override;
};

class StandInConfigService final : public IConfigService {
 public:
  varnok::engine::Future<std::optional<std::string>> GetABGroup() override;
};

// Logs the registration under the tag "UserService"; afterwards it has a stored user.
class StandInUserService final : public IUserService {
 public:
  void Initialize() override {}
  bool HasStoredUser() const override { return registered; }
  void RegisterNewUser(const std::string& vkid, const std::string& abGroup,
                       const std::string& environment) override;

 private:
  bool registered = false;
};

class StandInGameDBSyncService final : public IGameDBSyncService {
 public:
  void Initialize() override {}
};

}  // namespace VarnokGames::Orbisk
