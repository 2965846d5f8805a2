/*
 * Keeps file contents in a sorted map from normalised path to bytes. Directories are not stored:
 * Exists, ListDirectory and DeleteBelow find them as the run of neighbouring keys that begin with
 * the directory's prefix. One mutex guards the map and is not recursive, so a method holding it
 * must not call another that locks. File locks live in a separate table with its own mutex, and
 * the two mutexes are never held together.
 */
#include "engine/fakes/fake_file_system.h"

#include <unistd.h>

#include <set>
#include <sstream>

#include "engine/fakes/path_keys.h"

namespace varnok::engine {

std::vector<std::uint8_t> FakeFileSystem::ReadAll(const std::filesystem::path& file) const {
  std::lock_guard lock(mutex);
  const auto it = files.find(PathKey(file));
  if (it == files.end()) ThrowMissingFile("read", file);
  return it->second;
}

std::unique_ptr<std::istream> FakeFileSystem::OpenForReading(
    const std::filesystem::path& file) const {
  // ReadAll does the locking. The stream gets its own copy, so later writes do not show in it.
  const std::vector<std::uint8_t> content = ReadAll(file);
  return std::make_unique<std::istringstream>(std::string(content.begin(), content.end()));
}

void FakeFileSystem::WriteAll(const std::filesystem::path& file,
                              std::span<const std::uint8_t> data) {
  std::lock_guard lock(mutex);
  files[PathKey(file)].assign(data.begin(), data.end());
}

void FakeFileSystem::WriteAtomic(const std::filesystem::path& file,
                                 std::span<const std::uint8_t> data) {
  // WriteAll replaces the content under the mutex, so other threads never see half a file and no
  // temporary one is needed.
  WriteAll(file, data);
}

void FakeFileSystem::Append(const std::filesystem::path& file,
                            std::span<const std::uint8_t> data) {
  std::lock_guard lock(mutex);
  auto& content = files[PathKey(file)];
  content.insert(content.end(), data.begin(), data.end());
}

void FakeFileSystem::Copy(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::lock_guard lock(mutex);
  const auto it = files.find(PathKey(from));
  if (it == files.end()) ThrowMissingFile("copy", from);
  // Inserting into a std::map leaves iterators valid, so the source can still be read here.
  files[PathKey(to)] = it->second;
}

void FakeFileSystem::Move(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::lock_guard lock(mutex);
  const auto it = files.find(PathKey(from));
  if (it == files.end()) ThrowMissingFile("move", from);
  // Taken out and erased before the target is stored, so moving a file onto itself keeps it.
  std::vector<std::uint8_t> content = std::move(it->second);
  files.erase(it);
  files[PathKey(to)] = std::move(content);
}

void FakeFileSystem::Delete(const std::filesystem::path& file) {
  std::lock_guard lock(mutex);
  // Deleting a missing file does nothing.
  files.erase(PathKey(file));
}

bool FakeFileSystem::Exists(const std::filesystem::path& path) const {
  std::lock_guard lock(mutex);
  if (files.contains(PathKey(path))) return true;
  const std::string prefix = DirectoryPrefix(path);
  // The first key not below the prefix decides: if any key begins with the prefix, this one does.
  const auto it = files.lower_bound(prefix);
  return it != files.end() && StartsWith(it->first, prefix);
}

std::vector<std::string> FakeFileSystem::ListDirectory(const std::filesystem::path& dir) const {
  std::lock_guard lock(mutex);
  const std::string prefix = DirectoryPrefix(dir);
  std::set<std::string> names;
  for (auto it = files.lower_bound(prefix); it != files.end() && StartsWith(it->first, prefix);
       ++it) {
    const std::string rest = it->first.substr(prefix.size());
    // Remainders "b/c" and "b/d" both give "b", which the set keeps once; a remainder without a
    // slash is kept whole.
    names.insert(rest.substr(0, rest.find('/')));
  }
  return {names.begin(), names.end()};
}

namespace {

// A template because the lock table is a private type of FakeFileSystem, which this class could
// not name.
template <class Table>
class FakeFileLock final : public FileLock {
 public:
  FakeFileLock(std::shared_ptr<Table> table, std::string file)
      : table(std::move(table)), file(std::move(file)) {}
  // Frees the name for the next lock but leaves the lock file in place.
  ~FakeFileLock() override {
    std::lock_guard lock(table->mutex);
    table->held.erase(file);
  }

 private:
  std::shared_ptr<Table> table;
  std::string file;
};

}  // namespace

std::unique_ptr<FileLock> FakeFileSystem::LockExclusive(const std::filesystem::path& file) {
  const std::string name = PathKey(file);
  const long pid = ::getpid();
  {
    std::lock_guard lock(locks->mutex);
    // insert checks and claims the name in one step, so of two threads only one succeeds.
    if (!locks->held.insert(name).second) {
      throw FileLockedError("Cannot lock \"" + file.string() + "\": held by process " +
                                std::to_string(pid),
                            pid);
    }
  }
  const std::string text = std::to_string(pid) + "\n";
  std::lock_guard lock(mutex);
  // Only the winner gets here, so a refused attempt leaves the file's content alone.
  files[name].assign(text.begin(), text.end());
  return std::make_unique<FakeFileLock<LockTable>>(locks, name);
}

void FakeFileSystem::DeleteBelow(const std::filesystem::path& dir) {
  std::lock_guard lock(mutex);
  const std::string prefix = DirectoryPrefix(dir);
  // Keys with the same prefix are adjacent, so erasing can stop at the first that differs.
  auto it = files.lower_bound(prefix);
  while (it != files.end() && StartsWith(it->first, prefix)) it = files.erase(it);
}

}  // namespace varnok::engine
