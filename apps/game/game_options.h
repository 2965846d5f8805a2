// The command line of varnok-tower.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnok::app {

// --screenshot FILE or FILE@SECONDS.
struct ScreenshotRequest {
  std::string path;
  std::optional<double> atSeconds;  // of the run; none: at its end
};

struct GameOptions {
  bool headless = false;          // otherwise a window when a display is available
  std::optional<double> seconds;  // of the run (simulated headless), then a clean quit
  int fps = 60;                   // frames per simulated second in headless runs
  std::string dataDir;            // empty: the XDG default
  std::string contentDir;         // empty: the "content" folder beside the executable
  std::string reportFile;
  std::string scriptFile;
  // At exit, the interface ids on screen, one a line.
  std::string listIdsFile;
  // At exit, the work time of every window frame in milliseconds, one a line.
  std::string frameTimesFile;
  // The back-end's endpoint, "ws://..." or "wss://..."; empty: the configured one. The client
  // services read it.
  std::string serverUrl;
  std::vector<ScreenshotRequest> screenshots;
  // The mini-game deals the same boards and codes every run with the same seed.
  std::optional<uint32_t> seed;
  // Every rewarded video is available and counts as watched at once.
  bool fakeVideos = false;
  bool help = false;
};

// The finite number that the whole text spells, if it does.
std::optional<double> ParseNumber(const std::string& text);

// "FILE@SECONDS" when the part after the last "@" is a non-negative number, else the whole text
// is the file. Throws std::invalid_argument for an empty file name.
ScreenshotRequest ParseScreenshotRequest(const std::string& text);

// Seconds the clock can still move on from `utcTicks` before it passes 9999-12-31, the last date
// it holds.
double ClockSecondsLeft(int64_t utcTicks);
// The end of the text of an error about a time the clock cannot reach.
inline constexpr const char* PastTheClock = "past 9999-12-31, the last date the clock holds";

// Throws std::invalid_argument with a message naming the bad argument. A run starts with its clock
// at `startUtcTicks`.
GameOptions ParseGameOptions(const std::vector<std::string>& args, int64_t startUtcTicks);

// The command line with the meaning of every option, as --help prints it.
extern const char* const GameUsage;

}  // namespace varnok::app
