// A file system over the in-memory fake that can refuse writes to chosen paths. Header-only: its
// users link the engine fakes.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "engine/fakes/fake_file_system.h"

namespace varnok::testing {

// Passes everything to an in-memory file system; writes to a refused path fail as a full disk
// would, and plain (non-atomic) writes are counted, since device files must never use them.
class GuardedFileSystem final : public engine::FileSystem {
 public:
  std::vector<std::uint8_t> ReadAll(const std::filesystem::path& file) const override {
    return files.ReadAll(file);
  }
  std::unique_ptr<std::istream> OpenForReading(const std::filesystem::path& file) const override {
    return files.OpenForReading(file);
  }
  void WriteAll(const std::filesystem::path& file, std::span<const std::uint8_t> data) override {
    ++plainWrites;
    refuse(file);
    files.WriteAll(file, data);
  }
  void WriteAtomic(const std::filesystem::path& file, std::span<const std::uint8_t> data) override {
    refuse(file);
    files.WriteAtomic(file, data);
  }
  void Append(const std::filesystem::path& file, std::span<const std::uint8_t> data) override {
    refuse(file);
    files.Append(file, data);
  }
  void Copy(const std::filesystem::path& from, const std::filesystem::path& to) override {
    refuse(to);
    files.Copy(from, to);
  }
  void Move(const std::filesystem::path& from, const std::filesystem::path& to) override {
    refuse(to);
    files.Move(from, to);
  }
  void Delete(const std::filesystem::path& file) override { files.Delete(file); }
  bool Exists(const std::filesystem::path& path) const override { return files.Exists(path); }
  std::vector<std::string> ListDirectory(const std::filesystem::path& dir) const override {
    return files.ListDirectory(dir);
  }
  std::unique_ptr<engine::FileLock> LockExclusive(const std::filesystem::path& file) override {
    refuse(file);
    return files.LockExclusive(file);
  }

  engine::FakeFileSystem files;
  std::set<std::filesystem::path> refused;
  int plainWrites = 0;

 private:
  void refuse(const std::filesystem::path& file) const {
    if (refused.contains(file)) throw engine::FileSystemError("write " + file.string() + ": No space left on device");
  }
};

}  // namespace varnok::testing
