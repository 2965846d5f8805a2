/*
 * Models a disk by keeping two views of the same inodes: `liveNames` with the `live` bytes, which
 * reads and listings use, and `syncedNames` with the `synced` bytes, from which `deviceNow` builds
 * what a restart would find. Each change goes through `step`, which counts it and, at the cut,
 * freezes the device view in `afterCut`; later writes still change the live view but no longer the
 * synced one. Methods that touch this state hold the mutex, and the private helpers rely on that
 * and take no lock.
 */
#include "power_loss_file_system.h"

#include <set>
#include <sstream>

#include "engine/fakes/path_keys.h"

namespace varnok::gamedb::testing {

PowerLossFileSystem::PowerLossFileSystem(std::optional<uint64_t> cutStep, uint32_t seed)
    : cutStep(cutStep), random(seed) {}

// The cut is tested before counting: with `cutStep` 2, the calls numbered 0 and 1 succeed, and the
// third takes the snapshot and returns false. `steps` then stays at 2.
bool PowerLossFileSystem::step() {
  if (afterCut) return false;
  if (cutStep && steps == *cutStep) {
    afterCut = deviceNow();
    return false;
  }
  ++steps;
  return true;
}

void PowerLossFileSystem::syncData(int inode) {
  if (step()) inodes.at(inode).synced = inodes.at(inode).live;
}

// Makes the whole name table durable at once, including names that an earlier `WriteAll` or `Copy`
// created without a sync.
void PowerLossFileSystem::syncNames() {
  if (step()) syncedNames = liveNames;
}

// Inodes are never erased nor their numbers reused, because a synced name may still point to one
// that the live names have dropped.
int PowerLossFileSystem::createInode() {
  inodes[nextInode] = Inode{};
  return nextInode++;
}

const PowerLossFileSystem::Inode* PowerLossFileSystem::liveFile(
    const std::filesystem::path& file) const {
  const auto found = liveNames.find(engine::PathKey(file));
  return found == liveNames.end() ? nullptr : &inodes.at(found->second);
}

std::map<std::string, std::vector<uint8_t>> PowerLossFileSystem::deviceNow() const {
  std::map<std::string, std::vector<uint8_t>> device;
  auto& shuffle = const_cast<std::mt19937&>(random);
  for (const auto& [name, inode] : syncedNames) {
    const Inode& file = inodes.at(inode);
    std::vector<uint8_t> content = file.synced;
    // Data appended after the last sync may have been written back in part.
    const bool appended = file.live.size() > content.size() &&
                          std::equal(content.begin(), content.end(), file.live.begin());
    // An overwrite whose bytes do not begin with the synced ones leaves the synced content alone.
    // A file never synced has an empty `synced`, so any leading part of its data may survive.
    if (appended) {
      // Both bounds are included: with 3 synced and 5 live bytes, 0, 1 or 2 more are kept.
      const size_t extra = std::uniform_int_distribution<size_t>(
          0, file.live.size() - content.size())(shuffle);
      content.insert(content.end(), file.live.begin() + static_cast<std::ptrdiff_t>(content.size()),
                     file.live.begin() + static_cast<std::ptrdiff_t>(content.size() + extra));
    }
    device[name] = std::move(content);
  }
  return device;
}

std::vector<std::uint8_t> PowerLossFileSystem::ReadAll(const std::filesystem::path& file) const {
  std::lock_guard lock(mutex);
  const Inode* found = liveFile(file);
  if (found == nullptr) engine::ThrowMissingFile("read", file);
  return found->live;
}

std::unique_ptr<std::istream> PowerLossFileSystem::OpenForReading(
    const std::filesystem::path& file) const {
  // No lock is taken here, since `ReadAll` takes it and the mutex is not recursive.
  const std::vector<std::uint8_t> content = ReadAll(file);
  return std::make_unique<std::istringstream>(std::string(content.begin(), content.end()));
}

// Open with O_TRUNC and write, without a sync: the device may keep the old content or nothing.
void PowerLossFileSystem::WriteAll(const std::filesystem::path& file,
                                   std::span<const std::uint8_t> data) {
  std::lock_guard lock(mutex);
  auto [name, created] = liveNames.try_emplace(engine::PathKey(file), 0);
  if (created) name->second = createInode();
  // The step comes before the change because the cut takes its snapshot inside `step`, which must
  // still see the bytes as they were.
  step();
  inodes.at(name->second).live.assign(data.begin(), data.end());
}

// A working file written and synced, renamed over the file, the directory synced.
void PowerLossFileSystem::WriteAtomic(const std::filesystem::path& file,
                                      std::span<const std::uint8_t> data) {
  std::lock_guard lock(mutex);
  // A new inode leaves the one behind the synced name untouched, so the device shows the old file
  // until the last of the four steps, `syncNames`, has succeeded.
  const int temp = createInode();
  step();
  inodes.at(temp).live.assign(data.begin(), data.end());
  syncData(temp);
  step();
  liveNames[engine::PathKey(file)] = temp;
  syncNames();
}

// The data written, then synced; a new file's name synced too.
void PowerLossFileSystem::Append(const std::filesystem::path& file,
                                 std::span<const std::uint8_t> data) {
  std::lock_guard lock(mutex);
  auto [name, created] = liveNames.try_emplace(engine::PathKey(file), 0);
  if (created) name->second = createInode();
  step();
  auto& live = inodes.at(name->second).live;
  live.insert(live.end(), data.begin(), data.end());
  syncData(name->second);
  if (created) syncNames();
}

// A copy without any sync.
void PowerLossFileSystem::Copy(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::lock_guard lock(mutex);
  const Inode* source = liveFile(from);
  if (source == nullptr) engine::ThrowMissingFile("copy", from);
  const std::vector<uint8_t> content = source->live;
  auto [name, created] = liveNames.try_emplace(engine::PathKey(to), 0);
  if (created) name->second = createInode();
  step();
  inodes.at(name->second).live = content;
}

void PowerLossFileSystem::Move(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::lock_guard lock(mutex);
  const auto source = liveNames.find(engine::PathKey(from));
  if (source == liveNames.end()) engine::ThrowMissingFile("move", from);
  // Taken before the erase below, which invalidates `source`.
  const int inode = source->second;
  step();
  liveNames.erase(source);
  liveNames[engine::PathKey(to)] = inode;
  syncNames();
}

void PowerLossFileSystem::Delete(const std::filesystem::path& file) {
  std::lock_guard lock(mutex);
  if (liveNames.erase(engine::PathKey(file)) == 0) return;
  step();
  syncNames();
}

bool PowerLossFileSystem::Exists(const std::filesystem::path& path) const {
  std::lock_guard lock(mutex);
  if (liveNames.contains(engine::PathKey(path))) return true;
  const std::string prefix = engine::DirectoryPrefix(path);
  // A directory has no entry of its own: it exists while some live name starts with its prefix,
  // and such a name sorts at or after the prefix.
  const auto it = liveNames.lower_bound(prefix);
  return it != liveNames.end() && engine::StartsWith(it->first, prefix);
}

std::vector<std::string> PowerLossFileSystem::ListDirectory(const std::filesystem::path& dir) const {
  std::lock_guard lock(mutex);
  const std::string prefix = engine::DirectoryPrefix(dir);
  std::set<std::string> names;
  for (auto it = liveNames.lower_bound(prefix);
       it != liveNames.end() && engine::StartsWith(it->first, prefix); ++it) {
    const std::string rest = it->first.substr(prefix.size());
    // With the prefix "/data/", the names "/data/a/x" and "/data/a/y" both give "a", kept once by
    // the set. A direct child has no further slash, so `find` returns npos and the whole rest is
    // taken.
    names.insert(rest.substr(0, rest.find('/')));
  }
  return {names.begin(), names.end()};
}

uint64_t PowerLossFileSystem::Steps() const {
  std::lock_guard lock(mutex);
  return steps;
}

bool PowerLossFileSystem::PowerLost() const {
  std::lock_guard lock(mutex);
  return afterCut.has_value();
}

void PowerLossFileSystem::CopyDeviceTo(engine::FakeFileSystem& device) const {
  std::lock_guard lock(mutex);
  for (const auto& [name, content] : afterCut ? *afterCut : deviceNow()) {
    device.WriteAll(name, content);
  }
}

}  // namespace varnok::gamedb::testing
