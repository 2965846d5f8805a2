/*
 * Runs the game frame by frame and tears it down. Frame takes the world, the systems and the
 * executor through fixed phases; Resume and RequestQuit only set flags that it acts on, while
 * Pause and Quit work at once. A file-level pointer names the running engine and each engine
 * remembers the one before it, so nested engines must be destroyed in reverse order of
 * construction.
 */
#include "engine/host/engine.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

namespace varnok::engine {
namespace {

Engine* current = nullptr;

}  // namespace

Engine::Engine(IClock& clock, ITimeZone& timeZone, EngineOptions options)
    : clock(clock),
      timeZone(timeZone),
      options(options),
      workers(options.workerThreads),
      startMonotonic(clock.Monotonic()),
      lastMonotonic(startMonotonic),
      previous(current) {
  current = this;
  SetCurrentClock(&clock);
  SetCurrentTimeZone(&timeZone);
}

Engine::~Engine() {
  Shutdown();
  // Comes after Shutdown, so that callbacks run during the teardown still reach this engine
  // through Current.
  current = previous;
  SetCurrentClock(previous != nullptr ? &previous->clock : nullptr);
  SetCurrentTimeZone(previous != nullptr ? &previous->timeZone : nullptr);
}

Engine& Engine::Current() {
  if (current == nullptr) throw std::logic_error("No engine is running.");
  return *current;
}

bool Engine::HasCurrent() { return current != nullptr; }

// The executor gets the unclamped time since the engine started, the same base as realtime.
void Engine::drainTasks() { executor.DrainDue(clock.Monotonic() - startMonotonic); }

void Engine::Frame() {
  if (quit) return;
  FrameTime& time = world.MutableTime();
  if (paused) {
    // Moving the mark along keeps the paused time out of the next deltaTime.
    lastMonotonic = clock.Monotonic();
    drainTasks();
    if (quitRequested) Quit();
    return;
  }

  time.phase = FramePhase::Events;
  if (resumePending) deliverResume();

  time.phase = FramePhase::Time;
  const double now = clock.Monotonic();
  // With the default limit, a 2 s gap gives a deltaTime of 1/3 s while realtime moves on by the
  // full 2 s. A clock that steps back gives 0.
  time.deltaTime = std::clamp(now - lastMonotonic, 0.0, options.maxDeltaTime);
  lastMonotonic = now;
  time.time += time.deltaTime;
  time.realtime = now - startMonotonic;
  ++time.frameCount;

  time.phase = FramePhase::SceneActivation;
  world.Scenes().ActivatePending();

  time.phase = FramePhase::Start;
  world.StartPending();

  time.phase = FramePhase::Input;
  // Taken out as a whole, so an event queued by a handler waits for the next frame instead of
  // changing the list being read.
  const std::vector<InputEvent> input = std::exchange(pendingInput, {});
  for (auto* system : systems) system->Input(input);

  time.phase = FramePhase::Update;
  world.Update();
  frameTick.Emit();

  time.phase = FramePhase::Routines;
  world.Routines().ResumeDue(FramePhase::Routines);

  time.phase = FramePhase::Tasks;
  drainTasks();

  time.phase = FramePhase::Animation;
  for (auto* system : systems) system->Animate(time.deltaTime);

  time.phase = FramePhase::LateUpdate;
  world.LateUpdate();
  for (auto* system : systems) system->Layout();

  time.phase = FramePhase::Render;
  if (renderer != nullptr) {
    drawList.Clear();
    for (auto* system : systems) system->Draw(drawList);
    renderer->Submit(drawList);
  }

  time.phase = FramePhase::EndOfFrame;
  world.Routines().ResumeDue(FramePhase::EndOfFrame);

  time.phase = FramePhase::Destroy;
  world.DestroyPending();
  world.Scenes().RunImmediateLoads();
  time.phase = FramePhase::Idle;

  if (quitRequested) Quit();
}

void Engine::deliverResume() {
  // Cleared before anyone is told: a listener that calls Pause from here would otherwise deliver
  // the resume a second time.
  resumePending = false;
  world.AppPause(false);
  pauseChanged.Emit(false);
}

void Engine::Quit() {
  Pause();
  Shutdown();
}

void Engine::RemoveSystem(IFrameSystem& system) { std::erase(systems, &system); }

void Engine::SetSurfaceSize(int width, int height) {
  drawList.width = width;
  drawList.height = height;
}

void Engine::Pause() {
  if (paused || quit) return;
  if (resumePending) deliverResume();
  paused = true;
  world.AppPause(true);
  pauseChanged.Emit(true);
  drainTasks();
}

void Engine::Resume() {
  if (!paused || quit) return;
  paused = false;
  // If no frame ran during the pause, lastMonotonic is still old, and the clamp in Frame limits
  // the first step.
  resumePending = true;
}

void Engine::Shutdown() {
  if (quit) return;
  // Set before the callbacks, so that one calling Quit or Shutdown returns at once instead of
  // starting the teardown again.
  quit = true;
  quitting.Emit();
  world.AppQuit();
  world.DestroyAll();
  // Pending background work (log appends, file writes) finishes before the process goes; wall
  // time bounds the wait because the engine clock may be virtual.
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration<double>(options.shutdownDeadlineSeconds);
  while (std::chrono::steady_clock::now() < deadline) {
    // Draining precedes the idle check, so calls already due have run before the loop decides that
    // nothing is left.
    drainTasks();
    const bool workPending =
        std::any_of(quitWork.begin(), quitWork.end(), [](const auto& pending) { return pending(); });
    if (workers.IsIdle() && executor.IsIdle() && !workPending) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Reached both when everything is idle and when the deadline passes with work left.
  executor.Shutdown();
}

}  // namespace varnok::engine
