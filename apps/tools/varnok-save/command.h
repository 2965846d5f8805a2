// The sub-commands of varnok-save and the helpers they share. A new sub-command is one more
// Command in the table of main.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnok::tools {

struct Command {
  std::string_view name;
  std::string_view usage;    // the arguments after the name, as the help shows them
  std::string_view summary;  // one line for the help
  // Runs with the arguments after the name; returns the exit code.
  int (*run)(std::span<const std::string> args, std::ostream& out, std::ostream& err);
};

// Exit codes of every sub-command.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitUsage = 2;

// The whole file, or an error text.
struct FileBytes {
  std::vector<uint8_t> bytes;
  std::string error;
};
FileBytes ReadFileBytes(const std::string& path);

// Why `path` cannot be read as a folder of save files, or empty when it can.
std::string FolderProblem(const std::string& path);

// A decimal number without sign, or nothing.
std::optional<size_t> ParseCount(std::string_view text);

}  // namespace varnok::tools
