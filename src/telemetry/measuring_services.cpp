/*
 * Turns the client's frame ticks into frame counts per second, the length of the running session
 * and the open time of each scene. Each service connects to the client once, so a repeated
 * Initialize cannot make a tick count twice. Scene closings are passed on through a signal, while
 * the other figures are read on request.
 */
#include "telemetry/measuring_services.h"

#include <numeric>

#include "engine/platform/crypto.h"

namespace VarnokGames::Orbisk {

void FPSTelemetryService::Initialize(ITelemetryClient& client) {
  if (initialized) return;
  client.OnUpdate.Connect([this](double seconds) { Tick(seconds); });
  initialized = true;
}

void FPSTelemetryService::Tick(double seconds) {
  ++frameCounter;
  elapsedTime += static_cast<float>(seconds);
  // Only the whole second is taken off: 1.01 seconds stores the count and leaves 0.01 for the next
  // sample.
  if (elapsedTime > 1.0f) {
    frameSamples.push_back(frameCounter);
    while (frameSamples.size() > MaxSamples) frameSamples.pop_front();
    frameCounter = 0;
    elapsedTime -= 1.0f;
  }
}

float FPSTelemetryService::Average() const {
  if (frameSamples.empty()) return 0;
  const double sum = std::accumulate(frameSamples.begin(), frameSamples.end(), 0.0);
  return static_cast<float>(sum / static_cast<double>(frameSamples.size()));
}

void SessionTelemetryService::Initialize(ITelemetryClient& client) {
  if (initialized) return;
  client.OnUpdate.Connect([this](double seconds) { Tick(seconds); });
  initialized = true;
}

void SessionTelemetryService::Tick(double seconds) {
  if (sessionId) sessionDuration += static_cast<float>(seconds);
}

void SessionTelemetryService::StartSession() {
  sessionId = varnok::engine::NewGuidText();
  sessionDuration = 0;
}

std::optional<FinishedSession> SessionTelemetryService::EndSession() {
  // The total stays readable after the end; Tick adds nothing without an id, and StartSession sets
  // it back to 0.
  if (!sessionId) return std::nullopt;
  FinishedSession finished{*sessionId, sessionDuration};
  sessionId.reset();
  return finished;
}

void SceneTelemetryService::Initialize(ITelemetryClient& client) {
  if (initialized) return;
  // Picks up scenes that were open before the signals were connected; their time counts from here.
  for (const std::string& name : client.LoadedScenes()) SceneLoaded(name);
  client.OnSceneLoaded.Connect([this](const std::string& name) { SceneLoaded(name); });
  client.OnSceneUnloaded.Connect([this](const std::string& name) { SceneUnloaded(name); });
  client.OnUpdate.Connect([this](double seconds) { Tick(seconds); });
  initialized = true;
}

void SceneTelemetryService::Tick(double seconds) {
  for (auto& [name, scene] : sceneData) scene.duration += static_cast<float>(seconds);
}

void SceneTelemetryService::SceneLoaded(const std::string& name) {
  // A second load under the same name keeps the first id and the time gathered so far.
  if (sceneData.contains(name)) return;
  sceneData.emplace(name, SceneDurationData{name, varnok::engine::NewGuidText(), 0});
}

void SceneTelemetryService::SceneUnloaded(const std::string& name) {
  const auto tracked = sceneData.find(name);
  if (tracked == sceneData.end()) {
    SceneClosed.Emit(name, std::nullopt, 0);
    return;
  }
  // Copied and erased before the signal, so listeners no longer find the scene in GetDurationData
  // and the values they receive do not refer to the erased entry.
  const SceneDurationData closed = tracked->second;
  sceneData.erase(tracked);
  SceneClosed.Emit(closed.name, closed.instanceId, closed.duration);
}

std::vector<SceneDurationData> SceneTelemetryService::GetDurationData() const {
  std::vector<SceneDurationData> copies;
  for (const auto& [name, scene] : sceneData) copies.push_back(scene);
  return copies;
}

}  // namespace VarnokGames::Orbisk
