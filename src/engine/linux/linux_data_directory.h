// Where the save game lives on Linux, and the directory object that owns it.
#pragma once

#include <filesystem>
#include <string>

#include "engine/platform/persistent_data_directory.h"

namespace varnok::engine {

// overrideDir (the --data-dir option) when not empty, made absolute; otherwise
// $XDG_DATA_HOME/varnok-tower when that is an absolute path; otherwise
// $HOME/.local/share/varnok-tower. Throws std::runtime_error when no rule applies (no HOME).
std::filesystem::path ResolveDataDirectory(const std::string& overrideDir,
                                           const std::string& xdgDataHome,
                                           const std::string& home);
// The same with the variables of this process.
std::filesystem::path ResolveDataDirectory(const std::string& overrideDir);

class LinuxDataDirectory final : public PersistentDataDirectory {
 public:
  // Refuses an unsafe path (RequireSafeDirectory) and creates the directory and its missing
  // parents owner-only (0700); an existing directory keeps its permissions.
  explicit LinuxDataDirectory(std::filesystem::path dir);

  const std::filesystem::path& Path() const override { return dir; }
  void DeleteContents() override;

 private:
  std::filesystem::path dir;
};

}  // namespace varnok::engine
