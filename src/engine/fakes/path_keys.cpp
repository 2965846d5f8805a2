/*
 * Reduces spellings such as a/./b/ and a/b to one string by text alone, without looking at the
 * disk or following links. DirectoryPrefix builds on PathKey.
 */
#include "engine/fakes/path_keys.h"

#include "engine/platform/file_system.h"

namespace varnok::engine {

std::string PathKey(const std::filesystem::path& path) {
  std::string out = path.lexically_normal().generic_string();
  // The size check keeps the root "/" whole.
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string DirectoryPrefix(const std::filesystem::path& dir) {
  std::string out = PathKey(dir);
  // The closing slash keeps /a/b from matching /a/bc.
  if (out.empty() || out.back() != '/') out += '/';
  return out;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

void ThrowMissingFile(const std::string& what, const std::filesystem::path& path) {
  throw FileSystemError("Cannot " + what + " \"" + path.string() +
                        "\": No such file or directory");
}

}  // namespace varnok::engine
