// varnok-content: the content tool. `compile` turns readable scripts into the command and
// condition blobs that content files hold; `decompile` turns them back into text.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_log.h"
#include "engine/core/logger.h"
#include "statemachine/script_json.h"
#include "statemachine/script_text.h"

namespace {

using namespace com::varnokgames::statemachine;

constexpr std::string_view usage =
    "usage: varnok-content compile SCRIPT [-o CONTENT.json]\n"
    "       varnok-content decompile CONTENT.json [-o SCRIPT]\n"
    "Without -o the result goes to standard output.\n";

struct ToolError {
  std::string message;
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ToolError{path + ": cannot open"};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeOutput(const std::string& path, const std::string& text) {
  if (path.empty()) {
    std::cout << text;
    return;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw ToolError{path + ": cannot write"};
}

}  // namespace

int main(int argc, char** argv) {
  // Log lines (an unknown uuid met while decompiling, say) go to standard error, so that standard
  // output holds only the result.
  varnok::Logger::SetMaxLogSeverity(varnok::LogSeverity::Info);
  varnok::engine::EngineLog::SetConsoleOutput(false);
  varnok::engine::EngineLog::AddListener(
      [](varnok::engine::LogType, std::string_view line) { std::cerr << line << '\n'; });

  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string output;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o" && i + 1 < args.size())
      output = args[++i];
    else
      positional.push_back(args[i]);
  }
  if (positional.size() != 2 || (positional[0] != "compile" && positional[0] != "decompile")) {
    std::cerr << usage;
    return 2;
  }
  const std::string& input = positional[1];
  try {
    if (positional[0] == "compile")
      writeOutput(output, ScriptToJson(CompileScript(readFile(input))));
    else
      writeOutput(output, DecompileScript(ScriptFromJson(readFile(input))));
  } catch (const ToolError& error) {
    std::cerr << "varnok-content: " << error.message << '\n';
    return 1;
  } catch (const ScriptError& error) {
    std::cerr << "varnok-content: " << input << ":\n" << error.what() << '\n';
    return 1;
  }
  return 0;
}
