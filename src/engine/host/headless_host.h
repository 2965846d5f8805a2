// HeadlessHost: runs the engine without a window on a virtual clock that advances a fixed step per
// frame, as fast as the CPU allows. Tests and headless game runs drive it.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/clock.h"
#include "engine/core/time_zone.h"
#include "engine/host/engine.h"

namespace varnok::engine {

struct HeadlessOptions {
  double frameStep = 1.0 / 60.0;  // simulated seconds per frame
  int64_t startUtcTicks = 0;      // 0: the system's current time
  int64_t utcOffsetSeconds = 0;   // local time zone
  EngineOptions engine;
};

class HeadlessHost {
 public:
  explicit HeadlessHost(HeadlessOptions options = {});

  Engine& GetEngine() { return engine; }
  World& GetWorld() { return engine.GetWorld(); }
  VirtualClock& Clock() { return clock; }
  double FrameStep() const { return options.frameStep; }

  // Each step advances the clock and runs a frame (only drains tasks while paused). They stop
  // early once the engine has quit.
  void RunFrames(int frames);
  void RunFor(double seconds);
  // Runs until `done` holds after a frame; false when `maxSeconds` passed first.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds);

  // Moves wall and engine time on without frames: a device that slept.
  void JumpWallClock(double seconds) { clock.Advance(seconds); }

  void Pause() { engine.Pause(); }
  void Resume() { engine.Resume(); }
  // Quits at once through the normal path, without another frame.
  void Quit();

 private:
  void step();

  HeadlessOptions options;
  VirtualClock clock;
  FixedOffsetTimeZone timeZone;
  Engine engine;
};

}  // namespace varnok::engine
