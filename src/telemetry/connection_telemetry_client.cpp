/*
 * Answers the telemetry service's questions through the functions in `sources`, treating an empty
 * function like an absent value. The connection is asked for anew on each call and not kept.
 */
#include "telemetry/connection_telemetry_client.h"

#include <stdexcept>

#include "backend/request_wrappers.h"

namespace VarnokGames::Orbisk {

std::optional<std::string> ConnectionTelemetryClient::StoredVkid() const {
  // Reporting no identifier while offline makes the sender return before it takes a batch.
  if (!sources.connection || sources.connection() == nullptr || !sources.storedVkid) {
    return std::nullopt;
  }
  return sources.storedVkid();
}

varnok::engine::Task<> ConnectionTelemetryClient::TrackEvents(std::string vkid,
                                                              varnok::DateTime time,
                                                              TrackerEvents events) {
  BinaryMessaging::ServerConnection* connection = sources.connection ? sources.connection() : nullptr;
  // TelemetryService's sender treats this exception as a retryable failure.
  if (connection == nullptr) throw std::runtime_error("No connection to the server.");
  TelemetryAPI api(*connection);
  co_await api.TrackEvents(std::move(vkid), time, std::move(events));
}

std::vector<std::string> ConnectionTelemetryClient::LoadedScenes() const {
  return sources.loadedScenes ? sources.loadedScenes() : std::vector<std::string>{};
}

}  // namespace VarnokGames::Orbisk
