/*
 * Reads a script of one command a line and plays it on a GameRun. The constructor fills a table
 * with each command's argument counts, its function and, for some, a check. Parse uses that table
 * to refuse a bad line before any line runs, and Run looks up the same entries to carry the lines
 * out. Input commands queue their events and then step a frame, so the game has had a frame to
 * react before the next line.
 */
#include "game_script.h"

#include <cmath>
#include <optional>
#include <sstream>

#include "engine/ui/ui_system.h"
#include "game_options.h"
#include "tutorial/interface_id_listing.h"

namespace varnok::app {
namespace {

[[noreturn]] void fail(int lineNumber, const std::string& message) {
  throw ScriptError("script line " + std::to_string(lineNumber) + ": " + message);
}

engine::UiSystem& userInterface(const ScriptLine& line) {
  auto* ui = engine::UiSystem::Current();
  if (ui == nullptr) fail(line.number, line.verb + " needs a user interface, and this run has none");
  return *ui;
}

// A wait or a warp that would carry the clock from `utcTicks` past its last date.
void checkClockRoom(const ScriptLine& line, int64_t utcTicks) {
  if (ScriptNumber(line, 0) > ClockSecondsLeft(utcTicks)) {
    fail(line.number, line.verb + " " + line.args[0] + " would move the clock " + PastTheClock);
  }
}

// Before the run, against the clock's whole range; when the line runs, against the clock's time.
void seconds(const ScriptLine& line) { checkClockRoom(line, 0); }

void wait(GameRun& run, const ScriptLine& line) {
  // Parse has checked each line on its own, but earlier waits and warps have moved the clock
  // since, and together they may not fit.
  checkClockRoom(line, run.GetEngine().UtcNowTicks());
  run.RunFor(ScriptNumber(line, 0));
}

void offsets(const ScriptLine& line) {
  // Called only for their errors; drag reads the numbers again when the line runs.
  ScriptOffset(line, 1);
  ScriptOffset(line, 2);
}

void tap(GameRun& run, const ScriptLine& line) {
  if (!userInterface(line).QueueTap(line.args[0])) {
    fail(line.number, "no active widget \"" + line.args[0] + "\" to tap");
  }
  run.Step();
}

void drag(GameRun& run, const ScriptLine& line) {
  const std::optional<engine::Rect> rect = userInterface(line).ScreenRectOf(line.args[0]);
  if (!rect) fail(line.number, "no active widget \"" + line.args[0] + "\" to drag");
  // The path is fixed before the press, so it stays the same even if the widget moves along with
  // the pointer.
  const engine::Vec2 from = rect->Center();
  const engine::Vec2 by{static_cast<float>(ScriptOffset(line, 1)),
                        static_cast<float>(ScriptOffset(line, 2))};
  using Type = engine::InputEvent::Type;
  engine::Engine& engine = run.GetEngine();
  engine.QueueInput({Type::PointerDown, from});
  run.Step();
  for (int i = 1; i <= DragFrames; ++i) {
    // Each position is worked out from the start, so rounding errors do not add up. With DX 100,
    // the move halfway through is at 50 and the last one at exactly 100. The whole drag takes
    // DragFrames + 2 frames, with one for the press and one for the release.
    engine.QueueInput({Type::PointerMove, from + by * (static_cast<float>(i) / DragFrames)});
    run.Step();
  }
  engine.QueueInput({Type::PointerUp, from + by});
  run.Step();
}

void back(GameRun& run, const ScriptLine&) {
  run.GetEngine().QueueInput({engine::InputEvent::Type::BackKey, {}});
  run.Step();
}

void screenshot(GameRun& run, const ScriptLine& line) {
  try {
    run.Screenshot(line.args[0]);
  } catch (const std::runtime_error& e) {
    // A failed picture ends the script here, unlike one requested on the command line, which
    // GameRun only logs and counts.
    fail(line.number, e.what());
  }
}

void ids(GameRun&, const ScriptLine& line) {
  try {
    tutorial::WriteInterfaceIds(line.args[0]);
  } catch (const std::runtime_error& e) {
    fail(line.number, e.what());
  }
}

void warp(GameRun& run, const ScriptLine& line) {
  checkClockRoom(line, run.GetEngine().UtcNowTicks());
  try {
    run.Host().JumpWallClock(ScriptNumber(line, 0));
  } catch (const std::logic_error& e) {
    // A host whose time is real cannot jump; its logic_error becomes a script error with the line
    // number.
    fail(line.number, e.what());
  }
}

}  // namespace

double ScriptNumber(const ScriptLine& line, size_t index) {
  const std::string& text = line.args.at(index);
  const auto value = ParseNumber(text);
  if (!value || *value < 0) {
    fail(line.number, line.verb + " needs a non-negative number of seconds, got \"" + text + "\"");
  }
  return *value;
}

double ScriptOffset(const ScriptLine& line, size_t index) {
  const std::string& text = line.args.at(index);
  const auto value = ParseNumber(text);
  if (!value) fail(line.number, line.verb + " needs a number of pixels, got \"" + text + "\"");
  return *value;
}

GameScript::GameScript() {
  verbs["wait"] = {1, 1, wait, seconds};
  verbs["warp"] = {1, 1, warp, seconds};
  verbs["pause"] = {0, 0, [](GameRun& run, const ScriptLine&) { run.Host().Pause(); }};
  verbs["resume"] = {0, 0, [](GameRun& run, const ScriptLine&) { run.Host().Resume(); }};
  verbs["quit"] = {0, 0, [](GameRun& run, const ScriptLine&) { run.Host().Quit(); }};
  verbs["tap"] = {1, 1, tap};
  verbs["drag"] = {3, 3, drag, offsets};
  verbs["back"] = {0, 0, back};
  verbs["screenshot"] = {1, 1, screenshot};
  verbs["ids"] = {1, 1, ids};
}

std::vector<ScriptLine> GameScript::Parse(const std::string& text) const {
  std::vector<ScriptLine> lines;
  std::istringstream input(text);
  std::string raw;
  int number = 0;
  while (std::getline(input, raw)) {
    ++number;
    // Cuts at the first "#" even inside a word, so `screenshot a#1.png` writes to a.
    if (const auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
    std::istringstream words(raw);
    ScriptLine line{number, {}, {}};
    // Blank and comment lines are dropped after they were counted, so error messages give the line
    // numbers of the script file.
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
    // Must follow the count test, because the checks read arguments by index.
    if (verb->second.check) verb->second.check(line);
    lines.push_back(std::move(line));
  }
  return lines;
}

void GameScript::Run(GameRun& run, const std::vector<ScriptLine>& lines) const {
  for (const auto& line : lines) {
    // Tested before every line, so whatever follows a quit or an interruption is skipped without
    // an error.
    if (run.Stopped()) return;
    verbs.at(line.verb).run(run, line);
  }
}

}  // namespace varnok::app
