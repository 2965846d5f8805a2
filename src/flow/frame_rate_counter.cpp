/*
 * Counts updates until at least one second of real time has passed, then divides by the exact
 * time: 61 frames in 1.02 seconds give about 59.8.
 */
#include "flow/frame_rate_counter.h"

#include "engine/scene/world.h"

namespace varnok::game {

void FrameRateCounter::OnUpdate() {
  const double now = GetWorld().Time().realtime;
  // The first update opens the window and is not counted as a frame.
  if (windowStart < 0) {
    windowStart = now;
    return;
  }
  ++framesInWindow;
  const double elapsed = now - windowStart;
  if (elapsed < 1.0) return;
  framesPerSecond = static_cast<double>(framesInWindow) / elapsed;
  if (lowest == 0 || framesPerSecond < lowest) lowest = framesPerSecond;
  windowStart = now;
  framesInWindow = 0;
}

}  // namespace varnok::game
