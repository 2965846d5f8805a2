// Helpers of the store tests: an in-memory file system that records its writes and can be made to
// fail one file, and a capture of the "GameDB" log lines.
#pragma once

#include <chrono>
#include <filesystem>
#include <thread>
#include <string>
#include <string_view>
#include <vector>

#include "core/logger_hub.h"
#include "engine/fakes/fake_file_system.h"

namespace varnok::gamedb::testing {

class RecordingFileSystem final : public engine::FileSystem {
 public:
  // "WriteAll <path>", "WriteAtomic <path>", ... in call order; reads are not recorded.
  std::vector<std::string> writes;
  // Writes to a path with this file name throw FileSystemError, as a full disk would.
  std::string failingFileName;
  // Opening a file for reading takes this long, as on a slow device.
  std::chrono::milliseconds openForReadingDelay{0};
  engine::FakeFileSystem inner;

  std::vector<std::uint8_t> ReadAll(const std::filesystem::path& file) const override {
    return inner.ReadAll(file);
  }
  std::unique_ptr<std::istream> OpenForReading(const std::filesystem::path& file) const override {
    std::this_thread::sleep_for(openForReadingDelay);
    return inner.OpenForReading(file);
  }
  void WriteAll(const std::filesystem::path& file, std::span<const std::uint8_t> data) override {
    record("WriteAll", file);
    inner.WriteAll(file, data);
  }
  void WriteAtomic(const std::filesystem::path& file, std::span<const std::uint8_t> data) override {
    record("WriteAtomic", file);
    inner.WriteAtomic(file, data);
  }
  void Append(const std::filesystem::path& file, std::span<const std::uint8_t> data) override {
    record("Append", file);
    inner.Append(file, data);
  }
  void Copy(const std::filesystem::path& from, const std::filesystem::path& to) override {
    record("Copy", to);
    inner.Copy(from, to);
  }
  void Move(const std::filesystem::path& from, const std::filesystem::path& to) override {
    record("Move", to);
    inner.Move(from, to);
  }
  void Delete(const std::filesystem::path& file) override {
    record("Delete", file);
    inner.Delete(file);
  }
  bool Exists(const std::filesystem::path& path) const override { return inner.Exists(path); }
  std::vector<std::string> ListDirectory(const std::filesystem::path& dir) const override {
    return inner.ListDirectory(dir);
  }
  std::unique_ptr<engine::FileLock> LockExclusive(const std::filesystem::path& file) override {
    record("LockExclusive", file);
    return inner.LockExclusive(file);
  }

  std::vector<std::uint8_t> Content(const std::filesystem::path& file) const {
    return inner.Exists(file) ? inner.ReadAll(file) : std::vector<std::uint8_t>{};
  }

 private:
  void record(std::string_view operation, const std::filesystem::path& file) {
    if (!failingFileName.empty() && file.filename() == failingFileName) {
      throw engine::FileSystemError("Cannot write \"" + file.string() +
                                    "\": No space left on device");
    }
    writes.push_back(std::string(operation) + " " + file.generic_string());
  }
};

// The messages of the "GameDB" category logged while the object lives.
class GameDBLog {
 public:
  GameDBLog()
      : id(VarnokGames::Logging::LoggerHub::NewLog().Add(
            [this](std::string_view category, LogSeverity, DateTime, std::string_view message) {
              if (category == "GameDB") lines.emplace_back(message);
            })) {}
  ~GameDBLog() { VarnokGames::Logging::LoggerHub::NewLog().Remove(id); }
  GameDBLog(const GameDBLog&) = delete;
  GameDBLog& operator=(const GameDBLog&) = delete;

  std::vector<std::string> lines;

 private:
  int id;
};

}  // namespace varnok::gamedb::testing
