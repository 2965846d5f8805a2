// An in-memory file system for tests.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "engine/platform/file_system.h"

namespace varnok::engine {

// Holds files only: a directory exists while a file lies under it, and listing a directory
// without files gives an empty list. Paths are compared after lexical normalisation. Safe to use
// from several threads, as the transaction log's worker does.
class FakeFileSystem final : public FileSystem {
 public:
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
  // Locks are held in this object, for this process: a second lock on the same file while the
  // first lives fails as another process's would.
  std::unique_ptr<FileLock> LockExclusive(const std::filesystem::path& file) override;

  // Every file below dir, at any depth.
  void DeleteBelow(const std::filesystem::path& dir);
  // Normalised path -> content, for inspection while no other thread uses the file system.
  const std::map<std::string, std::vector<std::uint8_t>>& Files() const { return files; }

 private:
  mutable std::mutex mutex;
  std::map<std::string, std::vector<std::uint8_t>> files;
  // Shared with the locks handed out, which may outlive the file system.
  struct LockTable {
    std::mutex mutex;
    std::set<std::string> held;
  };
  std::shared_ptr<LockTable> locks = std::make_shared<LockTable>();
};

}  // namespace varnok::engine
