/*
 * Probes numbered names from 1 up and returns the first unused one; the file itself is left for
 * the caller to create.
 */
#include "gamedb/side_file.h"

#include <string>

namespace varnok::gamedb {

std::filesystem::path FreeSideFile(const engine::FileSystem& files,
                                   const std::filesystem::path& directory, std::string_view stem) {
  for (int n = 1;; ++n) {
    std::filesystem::path candidate =
        directory / (std::string(stem) + "_" + std::to_string(n) + ".dat");
    if (!files.Exists(candidate)) return candidate;
  }
}

}  // namespace varnok::gamedb
