/*
 * Runs an engine on simulated time that moves only when the caller asks. The Run methods all go
 * through step, which advances the clock first so that the frame sees the new time.
 */
#include "engine/host/headless_host.h"

#include <cmath>

namespace varnok::engine {
namespace {

int64_t startTicks(int64_t requested) {
  return requested != 0 ? requested : SystemClock().UtcTicks();
}

}  // namespace

// The engine keeps references to clock and timeZone, so they are declared before it and outlive
// it.
HeadlessHost::HeadlessHost(HeadlessOptions options)
    : options(options),
      clock(startTicks(options.startUtcTicks)),
      timeZone(options.utcOffsetSeconds),
      engine(clock, timeZone, options.engine) {}

void HeadlessHost::step() {
  clock.Advance(options.frameStep);
  engine.Frame();
}

void HeadlessHost::RunFrames(int frames) {
  for (int i = 0; i < frames && !engine.HasQuit(); ++i) step();
}

void HeadlessHost::RunFor(double seconds) {
  // Rounded so that 2.5 s at 60 frames per second is exactly 150 frames.
  RunFrames(static_cast<int>(std::llround(seconds / options.frameStep)));
}

bool HeadlessHost::RunUntil(const std::function<bool()>& done, double maxSeconds) {
  const long long frames = std::llround(maxSeconds / options.frameStep);
  for (long long i = 0; i < frames && !engine.HasQuit(); ++i) {
    step();
    if (done()) return true;
  }
  // Also answers when no frame could run.
  return done();
}

void HeadlessHost::Quit() { engine.Quit(); }

}  // namespace varnok::engine
