// The persistent-data directory that holds the save game, and the deletion behind the save-game
// reset.
#pragma once

#include <filesystem>

namespace varnok::engine {

class PersistentDataDirectory {
 public:
  virtual ~PersistentDataDirectory() = default;

  virtual const std::filesystem::path& Path() const = 0;
  // Empties the directory as DeleteContents does.
  virtual void DeleteContents() = 0;
};

// Throws std::invalid_argument unless dir is a non-empty absolute path that is neither the root,
// the home directory ($HOME) nor a directory containing it (compared after resolving links).
void RequireSafeDirectory(const std::filesystem::path& dir);

// Deletes every file directly in dir, then every subdirectory with its contents. Symbolic links
// inside are removed, never followed (dir itself may be a link; its target is what is checked).
// A missing dir leaves nothing to do; an unsafe one is refused as RequireSafeDirectory says;
// other failures throw std::filesystem::filesystem_error.
void DeleteContents(const std::filesystem::path& dir);

}  // namespace varnok::engine
