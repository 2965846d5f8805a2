/*
 * Wraps POSIX file descriptors and turns their failures into GameDBException. A writer comes from
 * OpenForAppend or Create, takes bytes through Write and must end with Close, where the sync
 * happens; the destructor only releases the descriptor. Creating, renaming or removing a name ends
 * with a sync of the directory, since syncing a file does not cover its directory entry.
 */
#include "gamedb/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "gamedb/game_db_exception.h"

namespace varnok::gamedb {
namespace {

namespace fs = std::filesystem;

constexpr mode_t fileMode = 0600;

[[noreturn]] void fail(const std::string& what, const fs::path& path, int error) {
  throw GameDBException("Cannot " + what + " \"" + path.string() +
                        "\": " + std::generic_category().message(error));
}

int openFile(const fs::path& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, fileMode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// A bare name such as "log.dat" has an empty parent path, which open() would reject, so it maps to
// ".".
fs::path directoryOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// Makes the directory's entries (a created, renamed or removed file) durable.
void syncDirectory(const fs::path& file) {
  const fs::path dir = directoryOf(file);
  const int fd = openFile(dir, O_RDONLY | O_DIRECTORY);
  if (fd < 0) fail("open the directory", dir, errno);
  // Some file systems cannot sync a directory (EINVAL); their entries are as durable as it gets.
  const int error = ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
  ::close(fd);
  if (error != 0) fail("sync the directory", dir, error);
}

}  // namespace

LogFileWriter::LogFileWriter(fs::path file, int fd, bool created)
    : file(std::move(file)), fd(fd), created(created) {}

LogFileWriter::LogFileWriter(LogFileWriter&& other) noexcept
    : file(std::move(other.file)), fd(std::exchange(other.fd, -1)), created(other.created) {}

LogFileWriter::~LogFileWriter() {
  if (fd >= 0) ::close(fd);
}

LogFileWriter LogFileWriter::OpenForAppend(const fs::path& file) {
  // O_EXCL lets the first open succeed only if it creates the file, which tells Close whether the
  // directory needs a sync; EEXIST leads to a plain open.
  int fd = openFile(file, O_WRONLY | O_APPEND | O_CREAT | O_EXCL);
  bool created = fd >= 0;
  if (fd < 0 && errno == EEXIST) fd = openFile(file, O_WRONLY | O_APPEND);
  if (fd < 0) fail("open for appending", file, errno);
  return LogFileWriter(file, fd, created);
}

LogFileWriter LogFileWriter::Create(const fs::path& file) {
  const bool created = !FileExists(file);
  const int fd = openFile(file, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) fail("create", file, errno);
  return LogFileWriter(file, fd, created);
}

void LogFileWriter::Write(std::span<const uint8_t> bytes) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) fail("append to", file, errno);
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      // Saved first, because ftruncate may overwrite errno. If 100 bytes go to a 500-byte file and
      // the write fails after 60, the cut goes from 560 back to 500.
      const int error = errno;
      // Best effort: if even the cut fails, the next start-up drops the torn tail.
      [[maybe_unused]] const int cut = ::ftruncate(fd, info.st_size);
      fail("append to", file, error);
    }
    bytes = bytes.subspan(static_cast<size_t>(written));
  }
}

void LogFileWriter::Close() {
  int error = ::fsync(fd) != 0 ? errno : 0;
  // The descriptor is given up before close reports, so the destructor cannot close it a second
  // time; an earlier fsync error takes precedence.
  if (::close(std::exchange(fd, -1)) != 0 && error == 0) error = errno;
  if (error != 0) fail("write", file, error);
  if (created) syncDirectory(file);
}

bool FileExists(const fs::path& file) {
  struct stat info {};
  return ::lstat(file.c_str(), &info) == 0;
}

void CreateEmptyFile(const fs::path& file) {
  // Create truncates, so an existing file must not reach it.
  if (FileExists(file)) return;
  LogFileWriter::Create(file).Close();
}

void WriteWholeFile(const fs::path& file, std::span<const uint8_t> bytes) {
  LogFileWriter writer = LogFileWriter::Create(file);
  writer.Write(bytes);
  writer.Close();
}

void ReplaceFile(const fs::path& from, const fs::path& to) {
  // Only the name changes here; the contents of `from` must have been synced by Close before.
  if (::rename(from.c_str(), to.c_str()) != 0) fail("move into place", from, errno);
  syncDirectory(to);
}

void RemoveFile(const fs::path& file) {
  if (::unlink(file.c_str()) != 0) {
    if (errno == ENOENT) return;
    fail("delete", file, errno);
  }
  syncDirectory(file);
}

}  // namespace varnok::gamedb
