/*
 * Runs window frames on real time, one by one or for a span, starting none once the engine has
 * quit, and records frame times on request.
 */
#include "window_game_host.h"

#include <stdexcept>

namespace varnok::app {

void WindowGameHost::RunFrame() {
  if (!host.GetEngine().HasQuit()) runFrame();
}

void WindowGameHost::runFrame() {
  host.RunFrame();
  if (keepFrameTimes) frameTimes.push_back(host.LastFrameSeconds() * 1000);
}

// Zero or negative seconds run no frame; a false from afterFrame ends the span early.
void WindowGameHost::RunFor(double seconds, const std::function<bool()>& afterFrame) {
  const double end = Seconds() + seconds;
  while (!host.GetEngine().HasQuit() && Seconds() < end) {
    runFrame();
    if (!afterFrame()) return;
  }
}

void WindowGameHost::JumpWallClock(double) {
  throw std::logic_error("warp needs a headless run: a window runs on the real clock");
}

}  // namespace varnok::app
