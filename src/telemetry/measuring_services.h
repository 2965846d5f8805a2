// The three measuring services of telemetry: the frame rate over the last ten seconds, the play
// session from a resume to the next pause, and how long each loaded scene has been open. Each
// hears the client's frame tick once it is initialized.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "telemetry/telemetry_client.h"

namespace VarnokGames::Orbisk {

class FPSTelemetryService {
 public:
  static constexpr size_t MaxSamples = 10;

  void Initialize(ITelemetryClient& client);
  bool IsInitialized() const { return initialized; }
  void Tick(double seconds);
  // The mean of the per-second frame counts kept, 0 without any.
  float Average() const;

 private:
  bool initialized = false;
  int32_t frameCounter = 0;
  float elapsedTime = 0;
  std::deque<int32_t> frameSamples;
};

struct FinishedSession {
  std::string sessionId;
  float duration = 0;
};

class SessionTelemetryService {
 public:
  void Initialize(ITelemetryClient& client);
  bool IsInitialized() const { return initialized; }
  void Tick(double seconds);

  // A new session with a new id and no time played yet.
  void StartSession();
  // Ends the running session and returns it; none when there was none.
  std::optional<FinishedSession> EndSession();
  const std::optional<std::string>& SessionId() const { return sessionId; }
  float SessionDuration() const { return sessionDuration; }

 private:
  bool initialized = false;
  std::optional<std::string> sessionId;
  float sessionDuration = 0;
};

struct SceneDurationData {
  std::string name;
  std::string instanceId;
  float duration = 0;  // seconds
};

class SceneTelemetryService {
 public:
  void Initialize(ITelemetryClient& client);
  bool IsInitialized() const { return initialized; }
  void Tick(double seconds);
  void SceneLoaded(const std::string& name);
  void SceneUnloaded(const std::string& name);
  std::vector<SceneDurationData> GetDurationData() const;

  // A closed scene: its name, its instance id (none for a scene that was never tracked) and how
  // long it was open.
  varnok::engine::Signal<const std::string&, const std::optional<std::string>&, float> SceneClosed;

 private:
  bool initialized = false;
  std::map<std::string, SceneDurationData> sceneData;
};

}  // namespace VarnokGames::Orbisk
