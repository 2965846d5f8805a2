// How the in-memory file systems name what they hold: a path after lexical normalisation without
// a trailing slash, the prefix every name below a directory starts with, and the error a missing
// file gives, worded as the Linux file system words it.
#pragma once

#include <filesystem>
#include <string>

namespace varnok::engine {

std::string PathKey(const std::filesystem::path& path);
std::string DirectoryPrefix(const std::filesystem::path& dir);
bool StartsWith(const std::string& text, const std::string& prefix);
[[noreturn]] void ThrowMissingFile(const std::string& what, const std::filesystem::path& path);

}  // namespace varnok::engine
