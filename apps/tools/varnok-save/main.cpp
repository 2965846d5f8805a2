// varnok-save: inspects the game's save files. "varnok-save COMMAND ARGS..."; without a known
// command it prints the list of commands. "help", "--help" and "-h" answer on standard output,
// for the tool or for one command.
#include <algorithm>
#include <array>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "checked_command.h"
#include "command.h"
#include "dump_command.h"
#include "log_command.h"
#include "partitions_command.h"
#include "reencode_command.h"

namespace {

using varnok::tools::Command;

bool asksForHelp(const std::string& arg) { return arg == "help" || arg == "--help" || arg == "-h"; }

// One entry of the command list: the call on the first line, the summary indented below it.
void printCommand(const Command& command, std::ostream& out) {
  out << "  " << command.name << ' ' << command.usage << "\n      " << command.summary << "\n";
}

// The stream is the caller's choice: standard output when help was asked for, standard error when
// the command line was wrong.
void printUsage(std::span<const Command> commands, std::ostream& out) {
  out << "usage: varnok-save COMMAND [ARGS]\n"
         "Exit codes: 0 done, 1 the input cannot be read or is damaged, 2 a wrong command line.\n"
         "\ncommands:\n";
  for (const Command& command : commands) printCommand(command, out);
  out << "  help [COMMAND]\n      this text, or one command's\n";
}

// Matches the exact name. The result points into `commands`, so it is valid only as long as the
// array in main; null means no such command.
const Command* findCommand(std::span<const Command> commands, const std::string& name) {
  const auto found = std::find_if(commands.begin(), commands.end(),
                                  [&](const Command& command) { return command.name == name; });
  return found == commands.end() ? nullptr : &*found;
}

int commandHelp(const Command& command) {
  std::cout << "usage: varnok-save " << command.name << ' ' << command.usage << "\n"
            << command.summary << "\n";
  return varnok::tools::ExitOk;
}

int unknownCommand(std::span<const Command> commands, const std::string& name) {
  std::cerr << "varnok-save: unknown command " << name << "\n\n";
  printUsage(commands, std::cerr);
  return varnok::tools::ExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  // The help lists the commands in this order. The array must outlive the pointers that
  // findCommand returns, which is why it lives in main.
  const std::array commands{varnok::tools::DumpCommand(), varnok::tools::CheckedCommand(),
                            varnok::tools::LogCommand(), varnok::tools::ReencodeCommand(),
                            varnok::tools::PartitionsCommand()};
  const std::vector<std::string> args(argv + 1, argv + argc);
  // No command at all is a usage error with exit code 2, unlike "help", which prints the same text
  // with exit code 0.
  if (args.empty()) {
    printUsage(commands, std::cerr);
    return varnok::tools::ExitUsage;
  }
  if (asksForHelp(args[0])) {
    if (args.size() == 1) {
      printUsage(commands, std::cout);
      return varnok::tools::ExitOk;
    }
    const Command* command = findCommand(commands, args[1]);
    return command == nullptr ? unknownCommand(commands, args[1]) : commandHelp(*command);
  }
  const Command* command = findCommand(commands, args[0]);
  // Checked before the help options, so "nosuch --help" is an unknown command and not a request
  // for help.
  if (command == nullptr) return unknownCommand(commands, args[0]);
  // "help" alone after a command; the options anywhere among its arguments.
  if ((args.size() == 2 && args[1] == "help") ||
      std::any_of(args.begin() + 1, args.end(),
                  [](const std::string& arg) { return arg == "--help" || arg == "-h"; })) {
    // The command does not run, whatever its other arguments are. A file really named "help" can
    // still be given as "./help".
    return commandHelp(*command);
  }
  try {
    // Drops the command's own name: for "log FILE" the command sees one argument, FILE.
    return command->run(std::span(args).subspan(1), std::cout, std::cerr);
  } catch (const std::exception& e) {
    // Whatever a command did not foresee is still an answer, never an abort.
    std::cerr << "varnok-save " << command->name << ": " << e.what() << "\n";
    return varnok::tools::ExitFailed;
  }
}
