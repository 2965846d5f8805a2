// The file system on Linux, through POSIX calls so that writes, moves and deletes can be made
// durable.
#pragma once

#include "engine/platform/file_system.h"

namespace varnok::engine {

// New files are created owner-only (0600): they hold the player's private data.
class LinuxFileSystem final : public FileSystem {
 public:
  std::vector<std::uint8_t> ReadAll(const std::filesystem::path& file) const override;
  std::unique_ptr<std::istream> OpenForReading(const std::filesystem::path& file) const override;
  void WriteAll(const std::filesystem::path& file, std::span<const std::uint8_t> data) override;
  // A temporary file in the same directory, synced, renamed over the file, then the directory
  // synced so that the rename itself survives a power loss.
  void WriteAtomic(const std::filesystem::path& file,
                   std::span<const std::uint8_t> data) override;
  void Append(const std::filesystem::path& file, std::span<const std::uint8_t> data) override;
  void Copy(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void Move(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void Delete(const std::filesystem::path& file) override;
  bool Exists(const std::filesystem::path& path) const override;
  std::vector<std::string> ListDirectory(const std::filesystem::path& dir) const override;
  // flock(2) on the open file: released when the lock is dropped or the process dies.
  std::unique_ptr<FileLock> LockExclusive(const std::filesystem::path& file) override;
};

}  // namespace varnok::engine
