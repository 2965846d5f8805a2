// The server-facing services the boot sequence starts: environments, A/B group, the device user
// and the database sync, as the flow sees them (tests put doubles in their place). The client
// services under backend/client implement them; telemetry has its own module.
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
  virtual void ShutDownService() {}
};

class IConfigService {
 public:
  virtual ~IConfigService() = default;
  // The player's A/B group; empty or absent when the server has none.
  virtual varnok::engine::Future<std::optional<std::string>> GetABGroup() = 0;
  virtual void ShutDownService() {}
};

class IUserService {
 public:
  virtual ~IUserService() = default;
  // Restores a stored user and logs in.
  virtual void Initialize() = 0;
  // Stops the refresh loop and forgets the credentials until the next Initialize.
  virtual void ShutDownService() = 0;
  virtual bool HasStoredUser() const = 0;
  virtual void RegisterNewUser(const std::string& vkid, const std::string& abGroup,
                               const std::string& environment) = 0;
  // The server's user id; none without an account.
  virtual std::optional<std::string> UserId() const = 0;
  virtual std::optional<std::string> VKID() const = 0;
  virtual std::optional<std::string> ABGroup() const = 0;
  // "ABCD-EFGH" from the user id, "N/A" without one.
  virtual std::string UserHandle() const = 0;
  // The token of the current login; empty until logged in.
  virtual std::string AuthenticationToken() const = 0;
  bool HasAuthToken() const { return !AuthenticationToken().empty(); }
};

class IGameDBSyncService {
 public:
  virtual ~IGameDBSyncService() = default;
  virtual void Initialize() = 0;
  // Stops uploading and clears a server-sync request.
  virtual void ShutDownService() = 0;
  // The server asked for its state to be taken over; nothing is uploaded until a restart.
  virtual bool IsServerSyncRequested() const = 0;
  // Raised when the server holds a newer save game.
  varnok::engine::Signal<> ServerSyncRequested;
};

}  // namespace VarnokGames::Orbisk
