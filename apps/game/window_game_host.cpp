#include "window_game_host.h"

#include <stdexcept>

namespace varnok::app {

void WindowGameHost::RunFrame() {
  if (!host.GetEngine().HasQuit()) host.RunFrame();
}

void WindowGameHost::RunFor(double seconds, const std::function<bool()>& afterFrame) {
  const double end = Seconds() + seconds;
  while (!host.GetEngine().HasQuit() && Seconds() < end) {
    host.RunFrame();
    if (!afterFrame()) return;
  }
}

void WindowGameHost::JumpWallClock(double) {
  throw std::logic_error("warp needs a headless run: a window runs on the real clock");
}

}  // namespace varnok::app
