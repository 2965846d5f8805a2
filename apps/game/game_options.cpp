#include "game_options.h"

#include <cmath>
#include <stdexcept>

namespace varnok::app {

const char* const GameUsage =
    "usage: varnok-tower [--headless] [--seconds S] [--fps N] [--data-dir DIR]\n"
    "                    [--content-dir DIR] [--report FILE] [--script FILE]\n"
    "                    [--screenshot FILE[@SECONDS]]... [--server ws[s]://HOST:PORT/live]\n";

namespace {

double parseNumber(const std::string& option, const std::string& text) {
  const std::optional<double> value = ParseNumber(text);
  if (!value || *value < 0) {
    throw std::invalid_argument(option + " needs a non-negative number, got \"" + text + "\"");
  }
  return *value;
}

}  // namespace

std::optional<double> ParseNumber(const std::string& text) {
  size_t used = 0;
  double value = 0;
  try {
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (used != text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

ScreenshotRequest ParseScreenshotRequest(const std::string& text) {
  ScreenshotRequest request{text, std::nullopt};
  if (const auto at = text.rfind('@'); at != std::string::npos) {
    const std::optional<double> seconds = ParseNumber(text.substr(at + 1));
    if (seconds && *seconds >= 0) request = {text.substr(0, at), *seconds};
  }
  if (request.path.empty()) {
    throw std::invalid_argument("--screenshot needs a file name, got \"" + text + "\"");
  }
  return request;
}

GameOptions ParseGameOptions(const std::vector<std::string>& args) {
  GameOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(arg + " needs a value");
      return args[++i];
    };
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--seconds") {
      options.seconds = parseNumber(arg, value());
    } else if (arg == "--fps") {
      const double fps = parseNumber(arg, value());
      if (fps < 1 || fps > 1000 || fps != std::floor(fps)) {
        throw std::invalid_argument("--fps needs a whole number from 1 to 1000");
      }
      options.fps = static_cast<int>(fps);
    } else if (arg == "--data-dir") {
      options.dataDir = value();
    } else if (arg == "--content-dir") {
      options.contentDir = value();
    } else if (arg == "--report") {
      options.reportFile = value();
    } else if (arg == "--script") {
      options.scriptFile = value();
    } else if (arg == "--screenshot") {
      options.screenshots.push_back(ParseScreenshotRequest(value()));
    } else if (arg == "--server") {
      options.serverUrl = value();
      if (!options.serverUrl.starts_with("ws://") && !options.serverUrl.starts_with("wss://")) {
        throw std::invalid_argument("--server needs a ws:// or wss:// address, got \"" +
                                    options.serverUrl + "\"");
      }
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else {
      throw std::invalid_argument("unknown argument " + arg);
    }
  }
  return options;
}

}  // namespace varnok::app
