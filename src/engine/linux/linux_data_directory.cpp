/*
 * Chooses the save directory and creates it. ResolveDataDirectory only computes a path; the
 * LinuxDataDirectory constructor checks it before touching the disk, then creates it level by
 * level.
 */
#include "engine/linux/linux_data_directory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace varnok::engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* appFolder = "varnok-tower";

std::string variable(const char* name) {
  // getenv gives null for an unset variable, and a std::string must not be built from null.
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

void makeOwnerOnly(const fs::path& dir) {
  // EEXIST is also what a plain file in the way gives; the next level's mkdir or the constructor's
  // final check then fails.
  if (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return;
  // Saved first, because building the message may change errno.
  const int error = errno;
  throw std::runtime_error("Cannot create the data directory \"" + dir.string() +
                           "\": " + std::generic_category().message(error));
}

}  // namespace

fs::path ResolveDataDirectory(const std::string& overrideDir, const std::string& xdgDataHome,
                              const std::string& home) {
  // A relative override counts from the working directory: save, started in /tmp, becomes
  // /tmp/save.
  if (!overrideDir.empty()) return fs::absolute(overrideDir).lexically_normal();
  // The XDG rules say a relative value is invalid and must be ignored.
  if (!xdgDataHome.empty() && fs::path(xdgDataHome).is_absolute()) {
    return (fs::path(xdgDataHome) / appFolder).lexically_normal();
  }
  if (home.empty()) {
    throw std::runtime_error("No data directory: neither --data-dir, XDG_DATA_HOME nor HOME is set");
  }
  return (fs::path(home) / ".local" / "share" / appFolder).lexically_normal();
}

fs::path ResolveDataDirectory(const std::string& overrideDir) {
  return ResolveDataDirectory(overrideDir, variable("XDG_DATA_HOME"), variable("HOME"));
}

LinuxDataDirectory::LinuxDataDirectory(fs::path dir) : dir(std::move(dir)) {
  // The parameter hides the member and has been moved from, hence this->dir.
  RequireSafeDirectory(this->dir);
  fs::path partial = this->dir.root_path();
  for (const fs::path& part : this->dir.relative_path()) {
    if (part.empty()) continue;  // a trailing separator
    // mkdir makes one level at a time, so /a/b takes /a, then /a/b.
    partial /= part;
    makeOwnerOnly(partial);
  }
  if (!fs::is_directory(this->dir)) {
    throw std::runtime_error("The data directory \"" + this->dir.string() +
                             "\" is not a directory");
  }
}

// Qualified because the bare name would find this method, not the free function.
void LinuxDataDirectory::DeleteContents() { engine::DeleteContents(dir); }

}  // namespace varnok::engine
