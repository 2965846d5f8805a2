// An in-memory file system for tests.
#pragma once

#include <map>

#include "engine/platform/file_system.h"

namespace varnok::engine {

// Holds files only: a directory exists while a file lies under it, and listing a directory
// without files gives an empty list. Paths are compared after lexical normalisation.
class FakeFileSystem final : public FileSystem {
 public:
  std::vector<std::uint8_t> ReadAll(const std::filesystem::path& file) const override;
  void WriteAll(const std::filesystem::path& file, std::span<const std::uint8_t> data) override;
  void WriteAtomic(const std::filesystem::path& file,
                   std::span<const std::uint8_t> data) override;
  void Append(const std::filesystem::path& file, std::span<const std::uint8_t> data) override;
  void Copy(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void Delete(const std::filesystem::path& file) override;
  bool Exists(const std::filesystem::path& path) const override;
  std::vector<std::string> ListDirectory(const std::filesystem::path& dir) const override;

  // Every file below dir, at any depth.
  void DeleteBelow(const std::filesystem::path& dir);
  // Normalised path -> content.
  const std::map<std::string, std::vector<std::uint8_t>>& Files() const { return files; }

 private:
  std::map<std::string, std::vector<std::uint8_t>> files;
};

}  // namespace varnok::engine
