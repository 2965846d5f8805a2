/*
 * Turns the command line into a GameOptions record or throws std::invalid_argument.
 * ParseGameOptions walks the arguments once; an option with a value moves the shared index past
 * it, so the loop goes on with the next option. Numbers go through ParseNumber, which answers bad
 * text with nullopt, and its callers add their own limits. A repeated option replaces the earlier
 * value, except for --screenshot, which collects a list.
 */
#include "game_options.h"

#include <cmath>
#include <stdexcept>

#include "engine/net/web_socket_client.h"
#include "util/date_time.h"

namespace varnok::app {

// The defaults named in this text are set elsewhere, the 60 frames per second in GameOptions for
// one, so a change there needs a change here.
const char* const GameUsage =
    "usage: varnok-tower [--headless] [--seconds S] [--fps N] [--data-dir DIR]\n"
    "                    [--content-dir DIR] [--report FILE] [--script FILE]\n"
    "                    [--list-ids FILE] [--frame-times FILE]\n"
    "                    [--screenshot FILE[@SECONDS]]... [--server ws[s]://HOST:PORT/live]\n"
    "                    [--seed N] [--fake-videos] [--help]\n"
    "\n"
    "  --headless           no window; the virtual clock advances a fixed step per frame, as\n"
    "                       fast as the CPU allows\n"
    "  --seconds S          run S seconds (simulated headless, wall-clock in a window), then\n"
    "                       quit cleanly\n"
    "  --fps N              frames per simulated second of a headless run (default 60)\n"
    "  --data-dir DIR       the persistent-data directory (default\n"
    "                       $XDG_DATA_HOME/varnok-tower)\n"
    "  --content-dir DIR    the balancing and other authored content (default: content beside\n"
    "                       the executable)\n"
    "  --report FILE        at exit, a JSON object with the scene, the lifecycle state, frames,\n"
    "                       seconds run and credits\n"
    "  --script FILE        drive the run like a player, one command a line (wait S, pause,\n"
    "                       resume, warp S, tap ID, drag ID DX DY, back, screenshot FILE,\n"
    "                       ids FILE, quit)\n"
    "  --list-ids FILE      at exit, every interface id on screen, one a line: the id, its\n"
    "                       widget path, visible or hidden, enabled, disabled or - (no button)\n"
    "  --frame-times FILE   at exit, the work time of every window frame (without the sleep\n"
    "                       that paces it) in milliseconds, one a line; window runs only\n"
    "  --screenshot FILE[@S]  write a PNG of the screen after the first frame S seconds into\n"
    "                       the run, or at its end without @S; repeatable\n"
    "  --server URL         the back-end's endpoint (ws://127.0.0.1:8470/live, say)\n"
    "  --seed N             the mini-game deals the same boards and codes on every run with N\n"
    "  --fake-videos        every rewarded video is available and counts as watched at once\n"
    "  --help, -h           this text\n"
    "\n"
    "Without --seconds or --script the game runs until the window is closed or SIGINT or\n"
    "SIGTERM. Exit codes: 0 the run reached the first tower and ended cleanly; 1 it failed (the\n"
    "save game or content cannot be used, the start failed or never reached the tower, a\n"
    "screenshot or the report could not be written); 2 a wrong command line or script.\n";

namespace {

// Adds the option's name to the error. Infinity and NaN need no test here, because ParseNumber has
// already refused them.
double parseNumber(const std::string& option, const std::string& text) {
  const std::optional<double> value = ParseNumber(text);
  if (!value || *value < 0) {
    throw std::invalid_argument(option + " needs a non-negative number, got \"" + text + "\"");
  }
  return *value;
}

}  // namespace

double ClockSecondsLeft(int64_t utcTicks) {
  // The subtraction is done on whole ticks before the conversion, so it loses no precision. A time
  // past the maximum gives a negative result, which makes callers refuse even 0 seconds.
  return static_cast<double>(MaxDateTimeTicks - utcTicks) / static_cast<double>(TicksPerSecond);
}

std::optional<double> ParseNumber(const std::string& text) {
  size_t used = 0;
  double value = 0;
  try {
    // stod stops at the first character it cannot use and stores how far it got: "5s" gives 5 with
    // used at 1 of 2 characters, which the size test below refuses. Empty text and values too
    // large for a double make it throw.
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // stod accepts the words "inf" and "nan", so the finite test is needed as well.
  if (used != text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

ScreenshotRequest ParseScreenshotRequest(const std::string& text) {
  ScreenshotRequest request{text, std::nullopt};
  if (const auto at = text.rfind('@'); at != std::string::npos) {
    const std::optional<double> seconds = ParseNumber(text.substr(at + 1));
    if (seconds && *seconds >= 0) request = {text.substr(0, at), *seconds};
  }
  // Catches "@3", where the time is valid but nothing is left for the name, as well as an empty
  // text.
  if (request.path.empty()) {
    throw std::invalid_argument("--screenshot needs a file name, got \"" + text + "\"");
  }
  return request;
}

GameOptions ParseGameOptions(const std::vector<std::string>& args, int64_t startUtcTicks) {
  GameOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // arg is a reference to the option's own element, so messages still name the option after the
    // index has moved. The value is not examined: `--report --headless` writes a report to a file
    // called --headless.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(arg + " needs a value");
      return args[++i];
    };
    // An empty name would silently mean the default folder, or no file at all.
    auto path = [&](const char* what) -> const std::string& {
      const std::string& text = value();
      if (text.empty()) throw std::invalid_argument(arg + " needs " + what + ", got \"\"");
      return text;
    };
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--seconds") {
      const std::string& text = value();
      options.seconds = parseNumber(arg, text);
      // A run that ends exactly on the last date is still allowed; only a longer one is refused.
      if (*options.seconds > ClockSecondsLeft(startUtcTicks)) {
        throw std::invalid_argument("--seconds " + text + " would run the clock " + PastTheClock);
      }
    } else if (arg == "--fps") {
      const double fps = parseNumber(arg, value());
      // The range is tested before the cast below, so the value fits an int. The comparison with
      // floor refuses fractions such as 29.5.
      if (fps < 1 || fps > 1000 || fps != std::floor(fps)) {
        throw std::invalid_argument("--fps needs a whole number from 1 to 1000");
      }
      options.fps = static_cast<int>(fps);
    } else if (arg == "--data-dir") {
      options.dataDir = path("a folder");
    } else if (arg == "--content-dir") {
      options.contentDir = path("a folder");
    } else if (arg == "--report") {
      options.reportFile = path("a file name");
    } else if (arg == "--script") {
      options.scriptFile = path("a file name");
    } else if (arg == "--frame-times") {
      options.frameTimesFile = path("a file name");
    } else if (arg == "--list-ids") {
      options.listIdsFile = path("a file name");
    } else if (arg == "--screenshot") {
      options.screenshots.push_back(ParseScreenshotRequest(value()));
    } else if (arg == "--server") {
      options.serverUrl = value();
      try {
        // Called only for its exception, which is replaced by a message that names the option and
        // the accepted form.
        engine::CheckWebSocketUrl(options.serverUrl);
      } catch (const std::invalid_argument&) {
        throw std::invalid_argument("--server needs a ws:// or wss:// address with a host and a "
                                    "port from 1 to 65535, got \"" + options.serverUrl + "\"");
      }
    } else if (arg == "--seed") {
      const double seed = parseNumber(arg, value());
      // The limit is the largest uint32_t. A double holds every whole number up to it exactly, so
      // the cast changes nothing.
      if (seed > 4294967295.0 || seed != std::floor(seed)) {
        throw std::invalid_argument("--seed needs a whole number from 0 to 4294967295");
      }
      options.seed = static_cast<uint32_t>(seed);
    } else if (arg == "--fake-videos") {
      options.fakeVideos = true;
    } else if (arg == "--help" || arg == "-h") {
      // Only sets the flag; parsing goes on, so a bad argument after --help still throws.
      options.help = true;
    } else {
      throw std::invalid_argument("unknown argument " + arg);
    }
  }
  return options;
}

}  // namespace varnok::app
