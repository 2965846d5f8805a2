#include "engine/linux/linux_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
  int Close() { return ::close(std::exchange(fd, -1)) == 0 ? 0 : errno; }

 private:
  int fd;
};

Descriptor openOrFail(const fs::path& path, int flags, const std::string& what) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, fileMode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) fail(what, errno);
  return Descriptor(fd);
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

void writeFile(const fs::path& file, std::span<const std::uint8_t> data, int flags,
               const std::string& what) {
  Descriptor fd = openOrFail(file, O_WRONLY | O_CREAT | flags, what);
  if (const int error = writeFully(fd.Get(), data)) fail(what, error);
  if (const int error = fd.Close()) fail(what, error);
}

}  // namespace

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

void LinuxFileSystem::WriteAll(const fs::path& file, std::span<const std::uint8_t> data) {
  writeFile(file, data, O_TRUNC, "write " + quoted(file));
}

void LinuxFileSystem::WriteAtomic(const fs::path& file, std::span<const std::uint8_t> data) {
  const std::string what = "write " + quoted(file) + " atomically";
  const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  // One fixed working name per file: a write cut short by a kill leaves at most this one file,
  // which the next write of the same file truncates and reuses.
  const std::string temp = (dir / ("." + file.filename().string() + ".tmp")).string();
  Descriptor fd = openOrFail(temp, O_WRONLY | O_CREAT | O_TRUNC, what);
  int error = writeFully(fd.Get(), data);
  if (error == 0 && ::fsync(fd.Get()) != 0) error = errno;
  if (const int closeError = fd.Close(); error == 0) error = closeError;
  if (error == 0 && ::rename(temp.c_str(), file.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    fail(what, error);
  }
  Descriptor dirFd = openOrFail(dir, O_RDONLY | O_DIRECTORY, what);
  // Some file systems cannot sync a directory (EINVAL); the rename is done either way.
  if (::fsync(dirFd.Get()) != 0 && errno != EINVAL) fail(what, errno);
}

void LinuxFileSystem::Append(const fs::path& file, std::span<const std::uint8_t> data) {
  writeFile(file, data, O_APPEND, "append to " + quoted(file));
}

void LinuxFileSystem::Copy(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
  if (error) fail("copy " + quoted(from) + " to " + quoted(to), error.value());
}

void LinuxFileSystem::Delete(const fs::path& file) {
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) fail("delete " + quoted(file), errno);
}

bool LinuxFileSystem::Exists(const fs::path& path) const {
  std::error_code error;
  return fs::exists(path, error);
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
