/*
 * Shared helpers that turn bad input into a return value, an error text or an empty optional,
 * which the sub-commands print under their own name.
 */
#include "command.h"

#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace varnok::tools {

FileBytes ReadFileBytes(const std::string& path) {
  // A folder opens as a stream on Linux and fails only on the first read.
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return {{}, path + " is a folder, not a file"};
  std::ifstream file(path, std::ios::binary);
  if (!file) return {{}, "cannot open " + path + ": " + std::strerror(errno)};
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
  if (file.bad()) return {{}, "cannot read " + path};
  return {std::move(bytes), {}};
}

std::optional<size_t> ParseCount(std::string_view text) {
  size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // An overflow sets error and "12x" leaves end at the x, so both give nothing; a sign or a
  // leading space is refused too.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::string FolderProblem(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // Tested before error, because a missing path may set error as well and would then get the
  // vaguer text.
  if (status.type() == std::filesystem::file_type::not_found) return "no folder " + path;
  if (error) return "cannot reach " + path + ": " + error.message();
  if (status.type() != std::filesystem::file_type::directory) return path + " is not a folder";
  return {};
}

}  // namespace varnok::tools
