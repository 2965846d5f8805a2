// The A/B group and the server environments the boot registers with.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/client/orbisk_client_context.h"
#include "backend/client_services.h"

namespace VarnokGames::Orbisk {

// Asks the server for the player's A/B group; an error reply or a failed request fails the
// future with that error.
class ConfigService final : public IConfigService {
 public:
  explicit ConfigService(OrbiskClientContext& client) : client(client) {}

  varnok::engine::Future<std::optional<std::string>> GetABGroup() override;

 private:
  OrbiskClientContext& client;
};

// The client knows one environment, "live"; no request is made.
class DevEnvironmentService final : public IDevEnvironmentService {
 public:
  static constexpr const char* LiveEnvironment = "live";

  varnok::engine::Future<std::vector<DevEnvironment>> GetAvailableDevEnvironments() override;
};

}  // namespace VarnokGames::Orbisk
