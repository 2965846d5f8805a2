// Where the server is: the built-in "OrbiskServerConfig" asset (the server's address without
// scheme: host, optional port and path prefix), and the endpoint addresses made from it. A full
// address given on the command line replaces the live endpoint (a server on loopback, say).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace VarnokGames::Orbisk {

struct OrbiskServerConfig {
  static constexpr const char* AssetName = "OrbiskServerConfig";

  std::string serverUrl;
  // Not used by the client.
  std::string exportNamespace;
};

// The asset DIR/OrbiskServerConfig.json, {"serverUrl": "...", "exportNamespace": "..."}; none
// when the file is absent. A file that cannot be read or lacks "serverUrl" throws
// std::runtime_error naming it.
std::optional<OrbiskServerConfig> LoadOrbiskServerConfig(const std::filesystem::path& contentDir);

class OrbiskServerConfigManager {
 public:
  OrbiskServerConfigManager() = default;
  // `liveEndpointOverride`, when not empty, is the whole live address ("ws://127.0.0.1:8470/live").
  OrbiskServerConfigManager(std::optional<OrbiskServerConfig> asset, std::string liveEndpointOverride)
      : asset(std::move(asset)), liveEndpointOverride(std::move(liveEndpointOverride)) {}

  // "wss://" + serverUrl + "/live", unless overridden.
  std::string LiveEnvironmentURL() const;
  // "wss://" + serverUrl + "/test"; not used by the client.
  std::string StagingEnvironmentURL() const;
  std::string OrbiskServerURL() const { return LiveEnvironmentURL(); }
  std::optional<std::string> ExportNamespace() const;

 private:
  std::string serverUrl() const { return asset ? asset->serverUrl : std::string(); }

  std::optional<OrbiskServerConfig> asset;
  std::string liveEndpointOverride;
};

}  // namespace VarnokGames::Orbisk
