// The telemetry client over the game's server connection: batches go out through TelemetryAPI,
// and nothing is sent while there is no connection or no stored account. Whoever owns the
// connection, the account and the scenes hands them in; the notifications are raised by the game.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "messaging/server_connection.h"
#include "telemetry/telemetry_client.h"

namespace VarnokGames::Orbisk {

class ConnectionTelemetryClient final : public ITelemetryClient {
 public:
  struct Sources {
    // The client's one connection; null while there is none.
    std::function<BinaryMessaging::ServerConnection*()> connection;
    // The device identifier of the stored credentials.
    std::function<std::optional<std::string>()> storedVkid;
    std::function<std::vector<std::string>()> loadedScenes;
  };

  explicit ConnectionTelemetryClient(Sources sources) : sources(std::move(sources)) {}

  std::optional<std::string> StoredVkid() const override;
  varnok::engine::Task<> TrackEvents(std::string vkid, varnok::DateTime time,
                                     TrackerEvents events) override;
  std::vector<std::string> LoadedScenes() const override;

 private:
  Sources sources;
};

}  // namespace VarnokGames::Orbisk
