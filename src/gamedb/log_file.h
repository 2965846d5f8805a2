// The file operations of the transaction log, each durable when it returns: data is synced to the
// device, and so is the directory entry of every file created, removed or renamed, so that the
// log survives a power loss and not only a killed process. Failures throw GameDBException with
// the operation, the path and the system's reason.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace varnok::gamedb {

// A file written from its current end.
class LogFileWriter {
 public:
  // Opens the file for appending, creating it when it is missing.
  static LogFileWriter OpenForAppend(const std::filesystem::path& file);
  // Creates the file, or empties an existing one.
  static LogFileWriter Create(const std::filesystem::path& file);

  LogFileWriter(LogFileWriter&& other) noexcept;
  LogFileWriter& operator=(LogFileWriter&& other) = delete;
  LogFileWriter(const LogFileWriter&) = delete;
  ~LogFileWriter();

  // Writes all bytes at the end. If that fails, the file is cut back to its size before the
  // call, so a failed write never leaves a partial record in front of later ones.
  void Write(std::span<const uint8_t> bytes);
  // Syncs the data (and the directory, if the file was created), then closes.
  void Close();

 private:
  LogFileWriter(std::filesystem::path file, int fd, bool created);

  std::filesystem::path file;
  int fd;
  bool created;
};

// Whether anything exists under the name (a dangling link counts).
bool FileExists(const std::filesystem::path& file);
// Creates an empty file; an existing one is kept as it is.
void CreateEmptyFile(const std::filesystem::path& file);
// Writes the whole file at once (created or emptied first).
void WriteWholeFile(const std::filesystem::path& file, std::span<const uint8_t> bytes);
// Renames `from` over `to` in one step; `to` is replaced if it exists.
void ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to);
// A missing file is not an error.
void RemoveFile(const std::filesystem::path& file);

}  // namespace varnok::gamedb
