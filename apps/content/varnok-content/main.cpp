// varnok-content: the content tool. `compile` turns readable scripts into the command and
// condition blobs that content files hold; `decompile` turns them back into text; `validate`
// loads a content directory and checks every balancing rule and the scripted mini-game rounds of
// its tutorial scripts.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_log.h"
#include "engine/core/logger.h"
#include "game/balancing/balancing_loader.h"
#include "game/balancing/validation.h"
#include "game/minigame/symbol_match_commands.h"
#include "game/minigame/symbol_resolver.h"
#include "localization/language_content.h"
#include "statemachine/script_json.h"
#include "statemachine/script_text.h"

namespace {

using namespace com::varnokgames::statemachine;

// This text is also printed to standard error after every command line error, where usageError
// returns the 2 listed here.
constexpr std::string_view usage =
    "usage: varnok-content compile SCRIPT [-o CONTENT.json]\n"
    "       varnok-content decompile CONTENT.json [-o SCRIPT]\n"
    "       varnok-content validate [CONTENT-DIR]\n"
    "       varnok-content help [COMMAND]\n"
    "Exit codes: 0 done, 1 the input cannot be read or breaks a rule, 2 a wrong command line.\n";

// Both fields are views, so the strings behind them have to live as long as the program, as the
// literals in the table below do.
struct CommandHelp {
  std::string_view name;
  std::string_view text;
};

// This table also serves as the list of commands: knownCommand and helpAskedFor both search it, so
// a command without an entry here is refused as unknown before main gets to run it.
constexpr CommandHelp commandHelps[] = {
    {"compile",
     "usage: varnok-content compile SCRIPT [-o CONTENT.json]\n"
     "Turns the readable tutorial script SCRIPT (one command or condition a line, as\n"
     "content/tutorials/sample_tutorial.txt shows) into the JSON of command and condition\n"
     "blobs that content files hold. Without -o the result goes to standard output.\n"},
    {"decompile",
     "usage: varnok-content decompile CONTENT.json [-o SCRIPT]\n"
     "Turns the blobs of CONTENT.json back into the readable script. Without -o the result\n"
     "goes to standard output.\n"},
    {"validate",
     "usage: varnok-content validate [CONTENT-DIR]\n"
     "Loads the content directory (default: the content installed beside this program),\n"
     "prints each violated balancing rule as RECORD: MESSAGE and exits with 1 when any fails.\n"
     "The tutorial scripts (tutorials/*.txt) must compile, and their scripted mini-game rounds\n"
     "must name eight different symbols and a code of four of them (reported as\n"
     "tutorials/FILE: LIST: command N: PROBLEM).\n"},
};

bool asksForHelp(const std::string& arg) { return arg == "help" || arg == "--help" || arg == "-h"; }

// The help text that the command line asks for, if it asks for one.
std::optional<std::string_view> helpAskedFor(const std::vector<std::string>& args) {
  // Only the option spellings count anywhere on the line. The bare word help may be a file name,
  // so `compile help -o out.json` compiles a script called help, while `compile help` alone prints
  // the help of compile.
  const bool anywhere = std::any_of(args.begin(), args.end(), [](const std::string& arg) {
    return arg == "--help" || arg == "-h";
  });
  const bool first = !args.empty() && asksForHelp(args[0]);
  const bool afterCommand = args.size() == 2 && args[1] == "help";
  if (!anywhere && !first && !afterCommand) return std::nullopt;
  const std::string* command = nullptr;
  // After a leading help word the command is the second argument, otherwise it is the first: `help
  // compile` and `compile x.txt --help` both find compile. A lone `help` leaves the pointer null.
  if (first && args.size() >= 2) command = &args[1];
  if (!first && !args.empty()) command = &args[0];
  if (command != nullptr) {
    for (const auto& help : commandHelps) {
      if (help.name == *command) return help.text;
    }
  }
  // Reached for a lone help word and for a name the table lacks, so `foo --help` gets the general
  // usage.
  return usage;
}

bool knownCommand(const std::string& name) {
  return std::any_of(std::begin(commandHelps), std::end(commandHelps),
                     [&](const CommandHelp& help) { return help.name == name; });
}

// Returns the exit code, so that main can report the error and leave in one statement.
int usageError(const std::string& reason) {
  std::cerr << "varnok-content: " << reason << '\n' << usage;
  return 2;
}

// The reason the command line cannot run, or empty when it can.
std::string commandLineProblem(const std::vector<std::string>& positional, const std::string& output) {
  // This check must stay first, because positional[0] is read right after it.
  if (positional.empty()) return "no command given";
  const std::string& command = positional[0];
  if (!knownCommand(command)) return "unknown command " + command;
  if (command == "validate") {
    // The count includes the command itself, so 2 means validate and one folder.
    if (positional.size() > 2) return "validate takes at most one CONTENT-DIR";
    // An empty output stands for a command line without -o, here and in writeOutput.
    if (!output.empty()) return "validate writes no file; -o does not apply";
    return {};
  }
  if (positional.size() != 2) return command + " needs exactly one input file";
  return {};
}

// Carries a failure to read or write a file up to main, which prints the message as it is and
// exits with 1. The message therefore has to name the path itself.
struct ToolError {
  std::string message;
};

std::string readFile(const std::string& path) {
  // A folder opens as a stream on Linux and reads as nothing.
  std::error_code error;
  // With the error code argument a missing path does not throw but counts as no folder, and the
  // failed open below reports it.
  if (std::filesystem::is_directory(path, error)) throw ToolError{path + ": is a folder, not a file"};
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ToolError{path + ": cannot open"};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The whole text is ready before this is called, so a script that fails to compile leaves an
// existing output file as it was.
void writeOutput(const std::string& path, const std::string& text) {
  if (path.empty()) {
    std::cout << text;
    return;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // The flush brings out write errors that would otherwise stay hidden in the buffer until the
  // destructor. A failed open ends up here too, since the stream stays in its failed state.
  if (!out.flush()) throw ToolError{path + ": cannot write"};
}

// The scripted rounds of every tutorial script of the content, as the game would play them.
std::vector<varnok::balancing::Violation> validateTutorials(
    const std::string& contentDir, const varnok::balancing::BalancingContent& content) {
  std::vector<varnok::balancing::Violation> out;
  const std::filesystem::path folder = std::filesystem::path(contentDir) / "tutorials";
  std::error_code error;
  std::vector<std::filesystem::path> files;
  // If the folder cannot be opened, the error code form gives an empty range instead of throwing,
  // so content without a tutorials folder simply adds no violations.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  // A directory is listed in no particular order; sorting keeps the report the same from run to
  // run.
  std::sort(files.begin(), files.end());
  varnok::minigame::ContentSymbolResolver symbols(content);
  SetObjectResolver(&symbols);
  for (const auto& file : files) {
    const std::string record = "tutorials/" + file.filename().string();
    for (const ScriptBlock& block : CompileScript(readFile(file.string()))) {
      // The rounds are made of commands, so blocks of any other kind have nothing to check here.
      if (block.kind != ScriptBlock::Kind::Commands) continue;
      for (const std::string& problem : varnok::minigame::CheckSymbolMatchCommands(block.commands))
        out.push_back({record, block.name + ": " + problem});
    }
  }
  SetObjectResolver(nullptr);
  return out;
}

// The reminders' texts are keys of the languages; one without an English text would show its key.
std::vector<varnok::balancing::Violation> validateReminderTexts(
    const varnok::balancing::BalancingContent& content, const com::varnokgames::loca::LanguageContent& languages) {
  std::vector<varnok::balancing::Violation> out;
  const auto& reminders = content.global.notifications;
  std::vector<std::string> keys;
  for (const auto& entry : reminders.notifications) keys.push_back(entry.Text());
  // This text is held outside the notifications list, so it has to be added by hand to be checked.
  keys.push_back(reminders.tutorialNotificationText.text);
  // Keys are not made unique: a missing key that two reminders share is reported twice.
  for (const auto& key : keys) {
    if (!languages.texts.contains(key)) {
      out.push_back({"global", "notifications: the text " + key + " is not a key of languages/EN.json"});
    }
  }
  return out;
}

// Every violation on its own line; standard output holds nothing else.
int validate(const std::string& contentDir) {
  // Nothing is printed until every check has run, so an exception from any step leaves standard
  // output empty.
  const varnok::balancing::BalancingContent content = varnok::balancing::LoadBalancing(contentDir);
  const auto languages = com::varnokgames::loca::LoadLanguages(contentDir);
  std::vector<varnok::balancing::Violation> violations = varnok::balancing::Validate(content);
  for (auto& violation : validateTutorials(contentDir, content))
    violations.push_back(std::move(violation));
  for (auto& violation : validateReminderTexts(content, languages)) violations.push_back(std::move(violation));
  for (const auto& violation : violations)
    std::cout << violation.record << ": " << violation.message << '\n';
  // The total goes to standard error to keep it out of the list, and reads "1 violation" but "0
  // violations" or "2 violations".
  std::cerr << "varnok-content: " << contentDir << ": " << violations.size()
            << (violations.size() == 1 ? " violation\n" : " violations\n");
  return violations.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Log lines (an unknown uuid met while decompiling, say) go to standard error, so that standard
  // output holds only the result.
  varnok::Logger::SetMaxLogSeverity(varnok::LogSeverity::Info);
  varnok::engine::EngineLog::SetConsoleOutput(false);
  varnok::engine::EngineLog::AddListener(
      [](varnok::engine::LogType, std::string_view line) { std::cerr << line << '\n'; });

  varnok::minigame::RegisterMiniGameCommands();
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Has to come before helpAskedFor, which would answer `help foo` with the general usage and exit
  // code 0 instead of an error.
  if (args.size() >= 2 && asksForHelp(args[0]) && !knownCommand(args[1]))
    return usageError("unknown command " + args[1]);
  if (const auto help = helpAskedFor(args)) {
    std::cout << *help;
    return 0;
  }
  std::string output;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o") {
      if (i + 1 >= args.size()) return usageError("-o needs a file name");
      // Moving the index on here keeps the file name from being read as an argument of its own, so
      // it may even begin with a dash. When -o is repeated, the last one wins.
      output = args[++i];
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      // A lone "-" is too short to count as an option and is taken as an ordinary file name.
      return usageError("unknown option " + args[i]);
    } else {
      positional.push_back(args[i]);
    }
  }
  if (const std::string problem = commandLineProblem(positional, output); !problem.empty())
    return usageError(problem);
  const bool validating = positional[0] == "validate";
  const std::string input = positional.size() == 2 ? positional[1] : varnok::balancing::DefaultContentDirectory().string();
  try {
    if (validating)
      return validate(input);
    if (positional[0] == "compile")
      writeOutput(output, ScriptToJson(CompileScript(readFile(input))));
    else
      writeOutput(output, DecompileScript(ScriptFromJson(readFile(input))));
  } catch (const ToolError& error) {
    std::cerr << "varnok-content: " << error.message << '\n';
    return 1;
  } catch (const varnok::balancing::ContentError& error) {
    std::cerr << "varnok-content: " << error.what() << '\n';
    return 1;
  } catch (const ScriptError& error) {
    // The input is named here because CompileScript and ScriptFromJson are given only the text,
    // not the path it came from.
    std::cerr << "varnok-content: " << input << ":\n" << error.what() << '\n';
    return 1;
  }
  return 0;
}
