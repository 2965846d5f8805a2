// Scripts that drive a headless run like a player: one command a line, "#" starts a comment.
//   wait S      run S simulated seconds of frames
//   pause       send the game to the background      resume   bring it back
//   warp S      move the clock on S seconds without frames (a device that slept)
//   quit        quit through the normal path
// A script is checked whole before it runs; later features add verbs to the table.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/host/headless_host.h"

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

class GameScript {
 public:
  using Action = std::function<void(engine::HeadlessHost&, const ScriptLine&)>;
  struct Verb {
    int minArgs;
    int maxArgs;
    Action run;
  };

  // The built-in verbs.
  GameScript();

  void AddVerb(const std::string& name, Verb verb) { verbs.insert_or_assign(name, std::move(verb)); }

  // Parses and checks every line (known verb, argument count, numbers).
  std::vector<ScriptLine> Parse(const std::string& text) const;
  // Runs the lines in order; stops early once the engine has quit.
  void Run(engine::HeadlessHost& host, const std::vector<ScriptLine>& lines) const;

 private:
  std::map<std::string, Verb> verbs;
};

// The number argument `index` of a line, or a ScriptError naming the line.
double ScriptNumber(const ScriptLine& line, size_t index);

}  // namespace varnok::app
