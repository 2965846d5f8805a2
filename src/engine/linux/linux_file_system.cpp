#include "engine/linux/linux_file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <utility>

namespace varnok::engine {
namespace {

namespace fs = std::filesystem;

constexpr mode_t fileMode = 0600;

[[noreturn]] void fail(const std::string& what, int error) {
  throw FileSystemError("Cannot " + what + ": " + std::generic_category().message(error));
}

std::string quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

// Owns a descriptor; Close reports the error that a silent close in the destructor would hide.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd(fd) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int Get() const { return fd; }
  int Release() { return std::exchange(fd, -1); }
  int Close() { return ::close(std::exchange(fd, -1)) == 0 ? 0 : errno; }

 private:
  int fd;
};

// Returns the descriptor, or -1 with errno set.
int openFile(const fs::path& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, fileMode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

Descriptor openOrFail(const fs::path& path, int flags, const std::string& what) {
  const int fd = openFile(path, flags);
  if (fd < 0) fail(what, errno);
  return Descriptor(fd);
}

fs::path directoryOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// Makes the directory entries of the file (created, renamed or removed) survive a power loss.
void syncDirectoryOf(const fs::path& file, const std::string& what) {
  Descriptor dir = openOrFail(directoryOf(file), O_RDONLY | O_DIRECTORY, what);
  // Some file systems cannot sync a directory (EINVAL); their entries are as durable as it gets.
  if (::fsync(dir.Get()) != 0 && errno != EINVAL) fail(what, errno);
}

// Returns 0 or the errno of the failed write.
int writeFully(int fd, std::span<const std::uint8_t> data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data = data.subspan(static_cast<size_t>(written));
  }
  return 0;
}

class HeldFileLock final : public FileLock {
 public:
  explicit HeldFileLock(int fd) : fd(fd) {}
  ~HeldFileLock() override { ::close(fd); }  // closing releases the flock

 private:
  int fd;
};

// The process id a holder wrote into the lock file, if there is a readable one.
std::optional<long> holderOf(int fd) {
  char text[32] = {};
  const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
  if (got <= 0) return std::nullopt;
  char* end = nullptr;
  const long pid = std::strtol(text, &end, 10);
  return end != text && pid > 0 ? std::optional<long>(pid) : std::nullopt;
}

}  // namespace

std::unique_ptr<FileLock> LinuxFileSystem::LockExclusive(const fs::path& file) {
  const std::string what = "lock " + quoted(file);
  Descriptor fd = openOrFail(file, O_RDWR | O_CREAT, what);
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) fail(what, errno);
    const std::optional<long> holder = holderOf(fd.Get());
    throw FileLockedError("Cannot " + what + ": held by " +
                              (holder ? "process " + std::to_string(*holder) : "another process"),
                          holder);
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd.Get(), 0) != 0) fail(what, errno);
  if (const int error = writeFully(fd.Get(), std::span(reinterpret_cast<const std::uint8_t*>(
                                                           pid.data()),
                                                       pid.size()))) {
    fail(what, error);
  }
  if (::fsync(fd.Get()) != 0) fail(what, errno);
  syncDirectoryOf(file, what);
  return std::make_unique<HeldFileLock>(fd.Release());
}

std::vector<std::uint8_t> LinuxFileSystem::ReadAll(const fs::path& file) const {
  const std::string what = "read " + quoted(file);
  Descriptor fd = openOrFail(file, O_RDONLY, what);
  std::vector<std::uint8_t> out;
  struct stat info {};
  if (::fstat(fd.Get(), &info) == 0 && S_ISREG(info.st_mode)) {
    out.reserve(static_cast<size_t>(info.st_size));
  }
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      fail(what, errno);
    }
    if (got == 0) break;
    out.insert(out.end(), buffer, buffer + got);
  }
  return out;
}

std::unique_ptr<std::istream> LinuxFileSystem::OpenForReading(const fs::path& file) const {
  const std::string what = "read " + quoted(file);
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (error) fail(what, error.value());
  // A directory or a device opens as a stream of nonsense sizes.
  if (!fs::is_regular_file(status)) throw FileSystemError("Cannot " + what + ": not a file");
  auto in = std::make_unique<std::ifstream>(file, std::ios::binary);
  if (!*in) fail(what, errno);
  return in;
}

void LinuxFileSystem::WriteAll(const fs::path& file, std::span<const std::uint8_t> data) {
  const std::string what = "write " + quoted(file);
  Descriptor fd = openOrFail(file, O_WRONLY | O_CREAT | O_TRUNC, what);
  if (const int error = writeFully(fd.Get(), data)) fail(what, error);
  if (const int error = fd.Close()) fail(what, error);
}

void LinuxFileSystem::WriteAtomic(const fs::path& file, std::span<const std::uint8_t> data) {
  const std::string what = "write " + quoted(file) + " atomically";
  // One fixed working name per file: a write cut short by a kill leaves at most this one file,
  // which the next write of the same file truncates and reuses.
  const std::string temp = (directoryOf(file) / ("." + file.filename().string() + ".tmp")).string();
  Descriptor fd = openOrFail(temp, O_WRONLY | O_CREAT | O_TRUNC, what);
  int error = writeFully(fd.Get(), data);
  if (error == 0 && ::fsync(fd.Get()) != 0) error = errno;
  if (const int closeError = fd.Close(); error == 0) error = closeError;
  if (error == 0 && ::rename(temp.c_str(), file.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    fail(what, error);
  }
  syncDirectoryOf(file, what);
}

void LinuxFileSystem::Append(const fs::path& file, std::span<const std::uint8_t> data) {
  const std::string what = "append to " + quoted(file);
  // Whether this append creates the file decides whether its directory entry needs syncing.
  int raw = openFile(file, O_WRONLY | O_APPEND | O_CREAT | O_EXCL);
  const bool created = raw >= 0;
  if (raw < 0 && errno == EEXIST) raw = openFile(file, O_WRONLY | O_APPEND);
  if (raw < 0) fail(what, errno);
  Descriptor fd(raw);
  struct stat before {};
  if (::fstat(fd.Get(), &before) != 0) fail(what, errno);
  int error = writeFully(fd.Get(), data);
  if (error != 0) {
    // Best effort: if even the cut fails, readers of the file meet a torn tail.
    [[maybe_unused]] const int cut = ::ftruncate(fd.Get(), before.st_size);
    fail(what, error);
  }
  if (::fsync(fd.Get()) != 0) error = errno;
  if (const int closeError = fd.Close(); error == 0) error = closeError;
  if (error != 0) fail(what, error);
  if (created) syncDirectoryOf(file, what);
}

void LinuxFileSystem::Copy(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
  if (error) fail("copy " + quoted(from) + " to " + quoted(to), error.value());
}

void LinuxFileSystem::Move(const fs::path& from, const fs::path& to) {
  const std::string what = "move " + quoted(from) + " to " + quoted(to);
  if (::rename(from.c_str(), to.c_str()) != 0) fail(what, errno);
  syncDirectoryOf(to, what);
}

void LinuxFileSystem::Delete(const fs::path& file) {
  const std::string what = "delete " + quoted(file);
  if (::unlink(file.c_str()) != 0) {
    if (errno == ENOENT) return;
    fail(what, errno);
  }
  syncDirectoryOf(file, what);
}

bool LinuxFileSystem::Exists(const fs::path& path) const {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // Only "nothing there" is an answer; a path that cannot be looked at (no permission, a loop of
  // links) must not pass for a missing file, or a log that cannot be read would count as empty.
  if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory) {
    fail("look up " + quoted(path), error.value());
  }
  return fs::exists(status);
}

std::vector<std::string> LinuxFileSystem::ListDirectory(const fs::path& dir) const {
  std::error_code error;
  fs::directory_iterator it(dir, error);
  if (error) fail("list " + quoted(dir), error.value());
  std::vector<std::string> names;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  if (error) fail("list " + quoted(dir), error.value());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace varnok::engine
