/*
 * Reads the server's address from a JSON asset and builds endpoint addresses from it. An absent
 * file is a normal result, while a present but unusable one throws, so a broken asset is not
 * mistaken for a missing one.
 */
#include "backend/client/orbisk_server_config.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace VarnokGames::Orbisk {

std::optional<OrbiskServerConfig> LoadOrbiskServerConfig(const std::filesystem::path& contentDir) {
  const auto file = contentDir / (std::string(OrbiskServerConfig::AssetName) + ".json");
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return std::nullopt;
  std::ifstream in(file);
  if (!in) throw std::runtime_error("Cannot read " + file.string());
  // With exceptions off, malformed JSON yields a discarded value that is not an object, so it ends
  // in the same error as a missing "serverUrl".
  const nlohmann::json json = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object() || !json.contains("serverUrl") || !json["serverUrl"].is_string()) {
    throw std::runtime_error(file.string() + " needs a \"serverUrl\" string");
  }
  OrbiskServerConfig config;
  config.serverUrl = json["serverUrl"].get<std::string>();
  if (json.contains("exportNamespace") && json["exportNamespace"].is_string()) {
    config.exportNamespace = json["exportNamespace"].get<std::string>();
  }
  return config;
}

std::string OrbiskServerConfigManager::LiveEnvironmentURL() const {
  if (!liveEndpointOverride.empty()) return liveEndpointOverride;
  return "wss://" + serverUrl() + "/live";
}

std::string OrbiskServerConfigManager::StagingEnvironmentURL() const {
  return "wss://" + serverUrl() + "/test";
}

std::optional<std::string> OrbiskServerConfigManager::ExportNamespace() const {
  if (!asset) return std::nullopt;
  return asset->exportNamespace;
}

}  // namespace VarnokGames::Orbisk
