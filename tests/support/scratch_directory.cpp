/*
 * Makes a directory with mkdtemp, lists its entries and deletes it when the object ends.
 */
#include "support/scratch_directory.h"

#include <stdlib.h>

#include <algorithm>
#include <stdexcept>

namespace varnok::testing {

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "varnok-test-XXXXXX").string();
  // mkdtemp overwrites the six X in place, so pattern holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

std::vector<std::string> ScratchDirectory::Files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  // The iteration order of a directory is unspecified.
  std::sort(names.begin(), names.end());
  return names;
}

ScratchDirectory::~ScratchDirectory() {
  // A destructor must not throw, so a failed removal is dropped.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

}  // namespace varnok::testing
