#include "game_script.h"

#include <cmath>
#include <sstream>

namespace varnok::app {
namespace {

[[noreturn]] void fail(int lineNumber, const std::string& message) {
  throw ScriptError("script line " + std::to_string(lineNumber) + ": " + message);
}

}  // namespace

double ScriptNumber(const ScriptLine& line, size_t index) {
  const std::string& text = line.args.at(index);
  size_t used = 0;
  double value = 0;
  try {
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || !std::isfinite(value) || value < 0) {
    fail(line.number, line.verb + " needs a non-negative number of seconds, got \"" + text + "\"");
  }
  return value;
}

GameScript::GameScript() {
  verbs["wait"] = {1, 1, [](engine::HeadlessHost& host, const ScriptLine& line) {
                     host.RunFor(ScriptNumber(line, 0));
                   }};
  verbs["warp"] = {1, 1, [](engine::HeadlessHost& host, const ScriptLine& line) {
                     host.JumpWallClock(ScriptNumber(line, 0));
                   }};
  verbs["pause"] = {0, 0, [](engine::HeadlessHost& host, const ScriptLine&) { host.Pause(); }};
  verbs["resume"] = {0, 0, [](engine::HeadlessHost& host, const ScriptLine&) { host.Resume(); }};
  verbs["quit"] = {0, 0, [](engine::HeadlessHost& host, const ScriptLine&) { host.Quit(); }};
}

std::vector<ScriptLine> GameScript::Parse(const std::string& text) const {
  std::vector<ScriptLine> lines;
  std::istringstream input(text);
  std::string raw;
  int number = 0;
  while (std::getline(input, raw)) {
    ++number;
    if (const auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
    std::istringstream words(raw);
    ScriptLine line{number, {}, {}};
    if (!(words >> line.verb)) continue;
    for (std::string word; words >> word;) line.args.push_back(word);
    const auto verb = verbs.find(line.verb);
    if (verb == verbs.end()) fail(number, "unknown command \"" + line.verb + "\"");
    const int count = static_cast<int>(line.args.size());
    if (count < verb->second.minArgs || count > verb->second.maxArgs) {
      fail(number, line.verb + " takes " + std::to_string(verb->second.minArgs) +
                       (verb->second.maxArgs != verb->second.minArgs
                            ? " to " + std::to_string(verb->second.maxArgs)
                            : std::string()) +
                       " argument(s), got " + std::to_string(count));
    }
    if (line.verb == "wait" || line.verb == "warp") ScriptNumber(line, 0);
    lines.push_back(std::move(line));
  }
  return lines;
}

void GameScript::Run(engine::HeadlessHost& host, const std::vector<ScriptLine>& lines) const {
  for (const auto& line : lines) {
    if (host.GetEngine().HasQuit()) return;
    verbs.at(line.verb).run(host, line);
  }
}

}  // namespace varnok::app
