// A fresh directory under the system's temporary directory, unique per process (the same test may
// run in several builds at once), removed with everything in it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace varnok::testing {

class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& Path() const { return path; }
  std::filesystem::path operator/(const std::string& name) const { return path / name; }
  // The names of the entries in the directory, sorted.
  std::vector<std::string> Files() const;

 private:
  std::filesystem::path path;
};

}  // namespace varnok::testing
