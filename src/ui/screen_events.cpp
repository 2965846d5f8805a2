/*
 * Keeps one hub per screen system and turns push and pop notices into signals. A push opens a
 * timer, a ticker component in the engine's world adds the frame time to it, and the matching pop
 * removes it and emits the total. The ticker is created on demand by a push.
 */
#include "ui/screen_events.h"

#include <array>

#include "engine/host/engine.h"
#include "engine/platform/crypto.h"
#include "engine/scene/world.h"

namespace varnok::ui {
namespace {

// Drives the open timers of one system from the engine's frame; persistent, one per world.
class ScreenTimerTicker final : public engine::Component {
 public:
  explicit ScreenTimerTicker(ScreenSystem system) : system(system) {}
  void OnUpdate() override { ScreenControllerEvents::Instance(system).Tick(GetWorld().Time().deltaTime); }
  ScreenSystem system;
};

}  // namespace

ScreenControllerEvents& ScreenControllerEvents::Instance(ScreenSystem system) {
  // The order must follow the values of ScreenSystem, which index the array: Game is 0, Service is
  // 1.
  static std::array<ScreenControllerEvents, 2> hubs{ScreenControllerEvents(ScreenSystem::Game),
                                                    ScreenControllerEvents(ScreenSystem::Service)};
  return hubs[static_cast<int>(system)];
}

// Looks again on each push, so a new world gets its own ticker. Without an engine the timers move
// only through direct calls to Tick.
void ScreenControllerEvents::ensureTicking() const {
  if (!engine::Engine::HasCurrent()) return;
  auto& world = engine::Engine::Current().GetWorld();
  for (auto* ticker : world.FindComponents<ScreenTimerTicker>()) {
    if (ticker->system == system) return;
  }
  auto& object = world.Create(system == ScreenSystem::Game ? "ScreenTimers" : "ServiceScreenTimers");
  object.MarkPersistent();
  object.Add<ScreenTimerTicker>(system);
}

void ScreenControllerEvents::NotifyPush(const std::string& screenId, const std::string& name) {
  ensureTicking();
  screenIdLookup.try_emplace(screenId, name);
  screenTimers.try_emplace(screenId, ScreenTimingEntry{name, engine::NewGuidText(), 0});
  SceenPushed.Emit(screenId);
}

void ScreenControllerEvents::NotifyPop(const std::string& screenId) {
  // Emitted even for an id without a timer. Listeners still find the closing screen in
  // GetAllScreenTimings.
  ScreenPopped.Emit(screenId);
  const auto it = screenTimers.find(screenId);
  if (it == screenTimers.end()) return;
  // Copied because erasing invalidates the entry; ScreenTiming listeners then see the timer
  // already gone.
  const ScreenTimingEntry entry = it->second;
  screenTimers.erase(it);
  ScreenTiming.Emit(entry.name, entry.instanceId, entry.duration);
}

std::vector<ScreenTimingEntry> ScreenControllerEvents::GetAllScreenTimings() const {
  std::vector<ScreenTimingEntry> timings;
  for (const auto& [id, entry] : screenTimers) timings.push_back(entry);
  return timings;
}

void ScreenControllerEvents::Tick(double seconds) {
  for (auto& [id, entry] : screenTimers) entry.duration += static_cast<float>(seconds);
}

void ScreenControllerEvents::Reset() {
  screenIdLookup.clear();
  screenTimers.clear();
}

}  // namespace varnok::ui
