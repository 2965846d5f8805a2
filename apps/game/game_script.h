// Scripts that drive a run like a player: one command a line, "#" starts a comment.
//   wait S            run S seconds of frames (simulated headless, wall-clock in a window)
//   pause             send the game to the background      resume   bring it back
//   warp S            move the clock on S seconds without frames (a device that slept; headless)
//   tap ID            tap the widget with interface id or object path ID, one frame
//   drag ID DX DY     press the widget's centre, move DX, DY surface pixels over DragFrames frames,
//                     release
//   back              press the back key, one frame
//   screenshot FILE   write the last frame as a PNG file
//   ids FILE          write the interface ids on screen now, one a line (id, widget path,
//                     visible/hidden, enabled/disabled/- for elements that are not buttons)
//   quit              quit through the normal path
// A script is checked whole before it runs; later features add verbs to the table.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "game_run.h"

namespace varnok::app {

struct ScriptLine {
  int number = 0;
  std::string verb;
  std::vector<std::string> args;
};

// A script that cannot be read or run; the message names the line.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Frames a drag moves over, so that it crosses the drag threshold as a finger would.
inline constexpr int DragFrames = 10;

class GameScript {
 public:
  using Action = std::function<void(GameRun&, const ScriptLine&)>;
  // Checks a line's arguments when the script is parsed; throws ScriptError.
  using Check = std::function<void(const ScriptLine&)>;
  struct Verb {
    int minArgs;
    int maxArgs;
    Action run;
    Check check;  // optional
  };

  // The built-in verbs.
  GameScript();

  void AddVerb(const std::string& name, Verb verb) { verbs.insert_or_assign(name, std::move(verb)); }

  // Parses and checks every line (known verb, argument count, numbers).
  std::vector<ScriptLine> Parse(const std::string& text) const;
  // Runs the lines in order; stops early once the run has stopped. Throws ScriptError naming the
  // line when a command cannot run (no such widget, a screenshot that cannot be written).
  void Run(GameRun& run, const std::vector<ScriptLine>& lines) const;

 private:
  std::map<std::string, Verb> verbs;
};

// The number argument `index` of a line, or a ScriptError naming the line.
double ScriptNumber(const ScriptLine& line, size_t index);
// The same, negative values allowed.
double ScriptOffset(const ScriptLine& line, size_t index);

}  // namespace varnok::app
