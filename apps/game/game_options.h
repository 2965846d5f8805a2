// The command line of varnok-tower.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace varnok::app {

struct GameOptions {
  bool headless = false;
  std::optional<double> seconds;  // simulated seconds, then a clean quit
  int fps = 60;                   // frames per simulated second in headless runs
  std::string dataDir;            // empty: the XDG default
  std::string reportFile;
  std::string scriptFile;
  bool help = false;
};

// Throws std::invalid_argument with a message naming the bad argument.
GameOptions ParseGameOptions(const std::vector<std::string>& args);

extern const char* const GameUsage;

}  // namespace varnok::app
