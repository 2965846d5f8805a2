// Engine: the frame loop. One Frame() runs the phases in order: events (pause/resume), time,
// background scene activation, starts, updates, routines, tasks, late updates, end-of-frame
// routines, then deferred destroys, immediate scene loads and a requested quit. Hosts (headless,
// desktop) own the clock and call Frame(); game code reaches the running engine through Current().
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/async/main_executor.h"
#include "engine/async/worker.h"
#include "engine/core/clock.h"
#include "engine/core/signal.h"
#include "engine/core/time_zone.h"
#include "engine/host/frame_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/world.h"

namespace varnok::engine {

struct EngineOptions {
  // A frame never advances game time by more than this: a return from the background must not
  // move every ship by the whole absence.
  double maxDeltaTime = 1.0 / 3.0;
  // How long quitting waits for pending background work.
  double shutdownDeadlineSeconds = 3.0;
  int workerThreads = 1;
};

class Engine {
 public:
  Engine(IClock& clock, ITimeZone& timeZone, EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  World& GetWorld() { return world; }
  MainExecutor& Executor() { return executor; }
  WorkerPool& Workers() { return workers; }
  const FrameTime& Time() const { return world.Time(); }

  int64_t UtcNowTicks() const { return clock.UtcTicks(); }
  int64_t LocalNowTicks() const { return timeZone.ToLocalTicks(clock.UtcTicks()); }

  // Pixels a pointer must move before a press becomes a drag.
  int DragThreshold() const { return dragThreshold; }
  void SetDragThreshold(int pixels) { dragThreshold = pixels; }

  // Systems are called in registration order; they must outlive their registration.
  void AddSystem(IFrameSystem& system) { systems.push_back(&system); }
  void RemoveSystem(IFrameSystem& system);
  // Null draws nothing (the default).
  void SetRenderer(IRenderer* r) { renderer = r; }
  void SetSurfaceSize(int width, int height);
  int SurfaceWidth() const { return drawList.width; }
  int SurfaceHeight() const { return drawList.height; }
  // Thread-unsafe; hosts queue input on the main thread before the frame that delivers it.
  void QueueInput(const InputEvent& event) { pendingInput.push_back(event); }

  // One frame; while paused, only the executor is drained.
  void Frame();

  // Going to the background is delivered at once (components get OnAppPause(true)); coming back
  // is delivered at the start of the next frame, or at once when the game goes to the background
  // again before that frame, so that components always hear the two in turn.
  void Pause();
  void Resume();
  bool IsPaused() const { return paused; }

  // Quit at the end of the current frame through the normal path: the game goes to the
  // background first (as a closed window does), then OnAppQuit, teardown, drain.
  void RequestQuit() { quitRequested = true; }
  // The same path at once, between frames, without running another frame.
  void Quit();
  bool HasQuit() const { return quit; }
  // The shutdown sequence itself; idempotent.
  void Shutdown();
  // Work that quitting waits for, within the deadline, besides the workers and the executor's
  // due calls: a request under way whose answer arrives later, say.
  void AddQuitWork(std::function<bool()> pending) { quitWork.push_back(std::move(pending)); }

  Signal<bool> pauseChanged;  // after components heard it
  Signal<> frameTick;          // after the update phase
  Signal<> quitting;           // once, when the shutdown starts, before OnAppQuit

 private:
  void drainTasks();
  void deliverResume();

  IClock& clock;
  ITimeZone& timeZone;
  EngineOptions options;
  MainExecutor executor;
  WorkerPool workers;
  World world;
  double startMonotonic;
  double lastMonotonic;
  int dragThreshold = 10;
  std::vector<IFrameSystem*> systems;
  std::vector<std::function<bool()>> quitWork;
  IRenderer* renderer = nullptr;
  DrawList drawList;
  std::vector<InputEvent> pendingInput;
  bool paused = false;
  bool resumePending = false;
  bool quitRequested = false;
  bool quit = false;
  Engine* previous;
};

}  // namespace varnok::engine
