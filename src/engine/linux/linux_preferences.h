// The preference store of the desktop: a JSON file in the data directory.
#pragma once

#include <filesystem>

#include "engine/linux/linux_file_system.h"
#include "engine/platform/memory_preferences.h"

namespace varnok::engine {

// Reads the file once on construction; a missing file is an empty store, a damaged one is logged
// and treated as empty (and replaced by the next Save). Save writes the file atomically and
// throws FileSystemError when it cannot.
class LinuxPreferences final : public MemoryPreferences {
 public:
  explicit LinuxPreferences(std::filesystem::path file);

  void Save() override;

 private:
  std::filesystem::path file;
  LinuxFileSystem fileSystem;
};

}  // namespace varnok::engine
