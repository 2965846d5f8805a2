// varnok-save: inspects the game's save files. "varnok-save COMMAND ARGS..."; without a known
// command it prints the list of commands.
#include <array>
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

void printUsage(std::span<const Command> commands, std::ostream& out) {
  out << "usage: varnok-save COMMAND [ARGS]\n\ncommands:\n";
  for (const Command& command : commands) {
    out << "  " << command.name << ' ' << command.usage << "\n      " << command.summary << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::array commands{varnok::tools::DumpCommand(), varnok::tools::CheckedCommand(),
                            varnok::tools::LogCommand(), varnok::tools::ReencodeCommand(),
                            varnok::tools::PartitionsCommand()};
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "help" || args[0] == "--help") {
    printUsage(commands, args.empty() ? std::cerr : std::cout);
    return args.empty() ? varnok::tools::ExitUsage : varnok::tools::ExitOk;
  }
  for (const Command& command : commands) {
    if (command.name == args[0]) {
      return command.run(std::span(args).subspan(1), std::cout, std::cerr);
    }
  }
  std::cerr << "varnok-save: unknown command " << args[0] << "\n\n";
  printUsage(commands, std::cerr);
  return varnok::tools::ExitUsage;
}
