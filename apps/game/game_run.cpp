/*
 * Plays frames on a host and saves the requested screenshots as their times come. Step and RunFor
 * call takeDue after each frame, which takes requests from the front of the sorted list; Finish
 * settles whatever is left and empties it, so it belongs after the last frame.
 */
#include "game_run.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "engine/core/logger.h"

namespace varnok::app {
namespace {

// The virtual clock sums frame steps; a shot due at exactly a frame's time must not wait a frame
// for a rounding error.
constexpr double DueTolerance = 1e-6;

}  // namespace

GameRun::GameRun(GameHost& host, std::vector<ScreenshotRequest> screenshots,
                 std::function<bool()> interrupted)
    : host(host), interrupted(std::move(interrupted)), pending(std::move(screenshots)) {
  std::stable_sort(pending.begin(), pending.end(), [](const auto& a, const auto& b) {
    // Timed requests sort before untimed ones, so takeDue can stop at the first that is not due.
    // The stable sort keeps requests for the same time in the order given.
    if (!a.atSeconds || !b.atSeconds) return a.atSeconds.has_value() && !b.atSeconds.has_value();
    return *a.atSeconds < *b.atSeconds;
  });
}

bool GameRun::Stopped() const {
  return host.GetEngine().HasQuit() || (interrupted && interrupted());
}

void GameRun::Step() {
  if (Stopped()) return;
  host.RunFrame();
  takeDue();
}

void GameRun::RunFor(double seconds) {
  if (Stopped()) return;
  host.RunFor(seconds, [this] {
    takeDue();
    return !Stopped();
  });
}

void GameRun::Screenshot(const std::string& path) {
  host.SaveScreenshot(path);
  Logger("Engine").Info("Screenshot saved: " + path);
}

void GameRun::Finish() {
  const Logger log("Engine");
  for (const auto& request : pending) {
    if (request.atSeconds) {
      std::ostringstream text;
      text << "Screenshot " << request.path << " at " << *request.atSeconds
           << " s not taken: the run ended after " << host.Seconds() << " s";
      log.Warn(text.str());
      ++failed;
    } else {
      take(request);
    }
  }
  pending.clear();
}

void GameRun::takeDue() {
  const double now = host.Seconds() + DueTolerance;
  auto due = pending.begin();
  while (due != pending.end() && due->atSeconds && *due->atSeconds <= now) take(*due++);
  pending.erase(pending.begin(), due);
}

void GameRun::take(const ScreenshotRequest& request) {
  try {
    Screenshot(request.path);
  } catch (const std::runtime_error& e) {
    // A picture that fails here is logged and counted, and the run goes on; a direct call of
    // Screenshot passes the error to its caller.
    Logger("Engine").Error(e.what());
    ++failed;
  }
}

}  // namespace varnok::app
