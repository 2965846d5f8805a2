// An in-memory file system that can lose power. It keeps what the process sees apart from what
// the device holds, step by step as the Linux file system's operations reach a disk: file data
// reaches the device only when the file is synced, and a name (created, renamed, removed) only
// when its directory is synced. At the cut point, the step with that number and every later one
// never reaches the device; what is left then, with a random part of the data written but not
// yet synced (as the kernel may have written some of it back), is what the next start sees.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/fakes/fake_file_system.h"
#include "engine/platform/file_system.h"

namespace varnok::gamedb::testing {

class PowerLossFileSystem final : public engine::FileSystem {
 public:
  // Power goes at the step numbered `cutStep` (from 0); none if not given.
  explicit PowerLossFileSystem(std::optional<uint64_t> cutStep = std::nullopt,
                               uint32_t seed = 1);

  std::vector<std::uint8_t> ReadAll(const std::filesystem::path& file) const override;
  std::unique_ptr<std::istream> OpenForReading(const std::filesystem::path& file) const override;
  void WriteAll(const std::filesystem::path& file, std::span<const std::uint8_t> data) override;
  void WriteAtomic(const std::filesystem::path& file,
                   std::span<const std::uint8_t> data) override;
  void Append(const std::filesystem::path& file, std::span<const std::uint8_t> data) override;
  void Copy(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void Move(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void Delete(const std::filesystem::path& file) override;
  bool Exists(const std::filesystem::path& path) const override;
  std::vector<std::string> ListDirectory(const std::filesystem::path& dir) const override;
  // Held apart from the files: the lock file is not part of what a start reads.
  std::unique_ptr<engine::FileLock> LockExclusive(const std::filesystem::path& file) override {
    return locks.LockExclusive(file);
  }

  // Steps taken so far.
  uint64_t Steps() const;
  bool PowerLost() const;
  // The device after the power loss (or now, if it has not happened), as a fresh file system.
  void CopyDeviceTo(engine::FakeFileSystem& device) const;

 private:
  struct Inode {
    std::vector<uint8_t> live;
    std::vector<uint8_t> synced;
  };
  using Names = std::map<std::string, int>;  // normalised path -> inode

  // Counts one step that would reach the device; false once the power is gone.
  bool step();
  void syncData(int inode);
  void syncNames();
  int createInode();
  const Inode* liveFile(const std::filesystem::path& file) const;
  std::map<std::string, std::vector<uint8_t>> deviceNow() const;

  mutable std::mutex mutex;
  std::optional<uint64_t> cutStep;
  std::mt19937 random;
  uint64_t steps = 0;
  std::map<int, Inode> inodes;
  int nextInode = 1;
  Names liveNames;
  Names syncedNames;
  // The device at the cut, once it happened.
  std::optional<std::map<std::string, std::vector<uint8_t>>> afterCut;
  engine::FakeFileSystem locks;
};

}  // namespace varnok::gamedb::testing
