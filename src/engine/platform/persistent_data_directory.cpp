/*
 * Empties a directory after ruling out paths whose loss would reach beyond the application.
 * DeleteContents runs RequireSafeDirectory first, so a refused path has lost nothing, then removes
 * the direct entries and hands each subdirectory to removeTree, which works from the bottom up.
 */
#include "engine/platform/persistent_data_directory.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnok::engine {
namespace {

namespace fs = std::filesystem;

// Links resolved and without a trailing separator, so "/home/u/" and "/home/u" compare equal.
fs::path resolved(const fs::path& path) {
  fs::path out = fs::weakly_canonical(path);
  if (!out.has_filename() && out != out.root_path()) out = out.parent_path();
  return out;
}

bool isSameOrAncestor(const fs::path& dir, const fs::path& other) {
  // Compares whole path elements, not characters: "/home" is used up against "/home/u" and so
  // counts as an ancestor, while "/home/u" against "/home/user" stops at "u". Equal paths count
  // too.
  return std::mismatch(dir.begin(), dir.end(), other.begin(), other.end()).first == dir.end();
}

[[noreturn]] void refuse(const fs::path& dir, const std::string& reason) {
  throw std::invalid_argument("Refusing unsafe directory \"" + dir.string() + "\": " + reason);
}

// Collected before anything is removed: removing entries while iterating leaves it open what the
// iterator sees.
std::vector<fs::directory_entry> entriesOf(const fs::path& dir) {
  return {fs::directory_iterator(dir), fs::directory_iterator()};
}

void removeTree(const fs::path& dir) {
  for (const auto& entry : entriesOf(dir)) {
    // symlink_status describes the link itself; status would follow it, and the files at a linked
    // directory's target would be deleted.
    if (entry.symlink_status().type() == fs::file_type::directory) {
      removeTree(entry.path());
    } else {
      fs::remove(entry.path());
    }
  }
  // fs::remove takes only an empty directory, so this has to follow the loop.
  fs::remove(dir);
}

}  // namespace

void RequireSafeDirectory(const fs::path& dir) {
  if (dir.empty()) refuse(dir, "the path is empty");
  if (dir.is_relative()) refuse(dir, "the path is relative");
  const fs::path target = resolved(dir);
  if (target == target.root_path()) refuse(dir, "it is the root directory");
  const char* home = std::getenv("HOME");
  // HOME is resolved like the target, so a home reached through a link still matches. When it is
  // unset or empty, only the earlier checks apply.
  if (home != nullptr && *home != '\0' && isSameOrAncestor(target, resolved(home))) {
    refuse(dir, "it is the home directory or contains it");
  }
}

void DeleteContents(const fs::path& dir) {
  RequireSafeDirectory(dir);
  const fs::file_status status = fs::status(dir);
  if (status.type() == fs::file_type::not_found) return;
  if (status.type() != fs::file_type::directory) {
    throw std::invalid_argument("Cannot empty \"" + dir.string() + "\": not a directory");
  }
  std::vector<fs::path> subdirectories;
  for (const auto& entry : entriesOf(dir)) {
    if (entry.symlink_status().type() == fs::file_type::directory) {
      subdirectories.push_back(entry.path());
    } else {
      fs::remove(entry.path());
    }
  }
  for (const auto& subdirectory : subdirectories) removeTree(subdirectory);
}

}  // namespace varnok::engine
