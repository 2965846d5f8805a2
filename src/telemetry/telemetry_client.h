// What telemetry needs of the client services: the device account's identifier, the request that
// carries one batch over the client's connection, and the client context's frame, pause and scene
// notifications.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/signal.h"
#include "telemetry/tracker/tracker_events.h"
#include "util/date_time.h"

namespace VarnokGames::Orbisk {

using TrackerEvents = std::vector<std::shared_ptr<Tracker::TrackerEvent>>;

class ITelemetryClient {
 public:
  virtual ~ITelemetryClient() = default;

  // The device identifier of the stored credentials; none while no account is stored.
  virtual std::optional<std::string> StoredVkid() const = 0;
  // Sends one batch and completes once the server took it; an error reply, a time-out or a
  // failed connection fails it.
  virtual varnok::engine::Task<> TrackEvents(std::string vkid, varnok::DateTime time,
                                             TrackerEvents events) = 0;
  // The names of the scenes loaded now.
  virtual std::vector<std::string> LoadedScenes() const = 0;

  // Once a frame, with the frame's seconds.
  varnok::engine::Signal<double> OnUpdate;
  // The pause state whenever it changes; true also when the application quits.
  varnok::engine::Signal<bool> OnPauseStateChanged;
  varnok::engine::Signal<const std::string&> OnSceneLoaded;
  varnok::engine::Signal<const std::string&> OnSceneUnloaded;
};

}  // namespace VarnokGames::Orbisk
