// Whole-file access to the device's storage. Every failure throws FileSystemError with the
// operation, the path and the system's reason.
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnok::engine {

class FileSystemError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Another process holds the lock asked for.
class FileLockedError : public FileSystemError {
 public:
  FileLockedError(const std::string& message, std::optional<long> holderPid)
      : FileSystemError(message), holderPid(holderPid) {}

  // The holder's process id, as it wrote it into the lock file, when it can be read.
  const std::optional<long>& HolderPid() const { return holderPid; }

 private:
  std::optional<long> holderPid;
};

// An advisory lock, held until the object is dropped (or the process ends).
class FileLock {
 public:
  virtual ~FileLock() = default;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual std::vector<std::uint8_t> ReadAll(const std::filesystem::path& file) const = 0;
  // The bytes of a regular file as a stream, for files better read piece by piece.
  virtual std::unique_ptr<std::istream> OpenForReading(const std::filesystem::path& file) const = 0;
  // Creates or truncates the file; its directory must exist.
  virtual void WriteAll(const std::filesystem::path& file,
                        std::span<const std::uint8_t> data) = 0;
  // Readers see the old content or the new, never a mix, also after a crash or a power loss.
  virtual void WriteAtomic(const std::filesystem::path& file,
                           std::span<const std::uint8_t> data) = 0;
  // Creates the file when it is missing. Durable when it returns; a failed append leaves the file
  // as it was, so that a later append never follows a partial one.
  virtual void Append(const std::filesystem::path& file, std::span<const std::uint8_t> data) = 0;
  // Replaces an existing destination.
  virtual void Copy(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Renames in one step, replacing an existing destination; durable when it returns.
  virtual void Move(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // A missing file is not an error. Durable when it returns.
  virtual void Delete(const std::filesystem::path& file) = 0;
  virtual bool Exists(const std::filesystem::path& path) const = 0;
  // Names of the entries directly in the directory, sorted.
  virtual std::vector<std::string> ListDirectory(const std::filesystem::path& dir) const = 0;
  // Takes the exclusive advisory lock on the file (created when missing) and writes this
  // process's id into it, durably, so that a directory that cannot be written fails here. Throws
  // FileLockedError when another process holds it, FileSystemError for any other failure.
  virtual std::unique_ptr<FileLock> LockExclusive(const std::filesystem::path& file) = 0;
};

}  // namespace varnok::engine
