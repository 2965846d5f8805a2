// A run of the game on a host: frames, and the screenshots the command line asks for, each taken
// after the first frame that reaches its time or, without a time, when the run ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game_host.h"
#include "game_options.h"

namespace varnok::app {

class GameRun {
 public:
  // Frames stop for good once `interrupted` holds (SIGINT, SIGTERM); the caller then quits.
  explicit GameRun(GameHost& host, std::vector<ScreenshotRequest> screenshots = {},
                   std::function<bool()> interrupted = {});

  GameHost& Host() { return host; }
  engine::Engine& GetEngine() { return host.GetEngine(); }

  // The engine has quit or the run was interrupted: no more frames.
  bool Stopped() const;
  // One frame, then the screenshots it made due.
  void Step();
  void RunFor(double seconds);
  // Writes the last frame now. Throws std::runtime_error naming the file.
  void Screenshot(const std::string& path);
  // Takes the screenshots kept for the end and warns of timed ones the run ended before.
  void Finish();
  // Requested screenshots that could not be written (each was logged).
  int FailedScreenshots() const { return failed; }

 private:
  void takeDue();
  void take(const ScreenshotRequest& request);

  GameHost& host;
  std::function<bool()> interrupted;
  std::vector<ScreenshotRequest> pending;  // timed ones by time, then the untimed ones
  int failed = 0;
};

}  // namespace varnok::app
