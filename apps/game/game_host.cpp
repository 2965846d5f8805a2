/*
 * Runs the game on the headless host, turning a time into a number of frames. RunFor plays them
 * through RunFrame, so the pacer applies to each one.
 */
#include "game_host.h"

#include <cmath>
#include <stdexcept>

namespace varnok::app {

// The host is held by reference and has to outlive this object.
HeadlessGameHost::HeadlessGameHost(engine::HeadlessHost& host, Screenshotter screenshot)
    : host(host), screenshot(std::move(screenshot)), start(host.Clock().Monotonic()) {}

void HeadlessGameHost::RunFor(double seconds, const std::function<bool()>& afterFrame) {
  // Counted in whole frames like HeadlessHost::RunFor, so 5 s at 60 frames per second is 300.
  const long long frames = std::llround(seconds / host.FrameStep());
  for (long long i = 0; i < frames && !host.GetEngine().HasQuit(); ++i) {
    RunFrame();
    if (!afterFrame()) return;
  }
}

void HeadlessGameHost::SaveScreenshot(const std::string& path) {
  if (!screenshot) {
    throw std::runtime_error("Cannot write the PNG file " + path + ": this run draws nothing");
  }
  screenshot(path);
}

}  // namespace varnok::app
