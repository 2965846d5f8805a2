/*
 * Loads the device key from a file on first use, creating the file if there is none, and keeps the
 * resulting AesGcmKeyStore for later calls. A new key is never used straight from memory: it is
 * written, then read back through the same checks as an existing one. Failures surface as
 * KeyStoreError, and only a missing file leads to a new key.
 */
#include "engine/linux/linux_key_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "engine/core/logger.h"
#include "engine/platform/crypto.h"

namespace varnok::engine {
namespace {

constexpr mode_t OwnerOnly = S_IRUSR | S_IWUSR;

// Reads errno, so call it before anything else can change that value.
std::string systemError(const std::string& what, const std::filesystem::path& file) {
  return what + " " + file.string() + ": " + std::strerror(errno);
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd(fd) {}
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd; }

 private:
  int fd;
};

// Returns nullopt only when nothing exists at the path; anything else that prevents reading a
// valid key throws, so store() does not go on to create one. O_NOFOLLOW makes a symbolic link in
// the last path component an error.
std::optional<std::vector<uint8_t>> readKey(const std::filesystem::path& file) {
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (fd.Get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw KeyStoreError(systemError("Cannot open the key file", file));
  }
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) throw KeyStoreError(systemError("Cannot inspect the key file", file));
  if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
    throw KeyStoreError("The key file " + file.string() + " is not a file of this user");
  }
  // Any group or other bit counts: mode 0644 leaves 0044 here and is reduced to 0600, while 0600
  // leaves 0 and passes.
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    Logger("KeyStore").Warn("The key file " + file.string() + " was readable by others; made owner-only.");
    if (::fchmod(fd.Get(), OwnerOnly) != 0) throw KeyStoreError(systemError("Cannot protect the key file", file));
  }
  // The one extra byte reveals a file that is too long: it fills the buffer, and got then differs
  // from KeyBytes.
  std::vector<uint8_t> key(AesGcmKeyStore::KeyBytes + 1);
  size_t got = 0;
  while (got < key.size()) {
    const ssize_t n = ::read(fd.Get(), key.data() + got, key.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw KeyStoreError(systemError("Cannot read the key file", file));
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got != AesGcmKeyStore::KeyBytes) throw KeyStoreError("The key file " + file.string() + " is damaged");
  key.resize(got);
  return key;
}

// Written to a private temporary file, synced, then linked into place: a reader never sees a
// partial key, and of two processes creating the key at once the first link wins.
void createKey(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) throw KeyStoreError("Cannot create the folder of " + file.string() + ": " + error.message());
  // Sits beside the target because a hard link cannot cross file systems.
  const std::filesystem::path temporary =
      file.string() + ".tmp-" + std::to_string(::getpid()) + "-" + NewGuidHex().substr(0, 8);
  const std::vector<uint8_t> key = RandomBytes(AesGcmKeyStore::KeyBytes);
  {
    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, OwnerOnly));
    if (fd.Get() < 0) throw KeyStoreError(systemError("Cannot create", temporary));
    if (::write(fd.Get(), key.data(), key.size()) != static_cast<ssize_t>(key.size()) ||
        ::fsync(fd.Get()) != 0) {
      ::unlink(temporary.c_str());
      throw KeyStoreError(systemError("Cannot write", temporary));
    }
  }
  const int linked = ::link(temporary.c_str(), file.c_str());
  // Saved because unlink may overwrite errno. EEXIST counts as success: another process's key is
  // in place and this one is dropped.
  const int linkError = errno;
  ::unlink(temporary.c_str());
  if (linked != 0 && linkError != EEXIST) {
    errno = linkError;
    throw KeyStoreError(systemError("Cannot store the key file", file));
  }
}

}  // namespace

// A relative or empty xdgConfigHome falls through to home; with neither usable the result is an
// empty path, which store() rejects.
std::filesystem::path ResolveKeyFile(const std::string& xdgConfigHome, const std::string& home) {
  const std::filesystem::path config(xdgConfigHome);
  if (config.is_absolute()) return config / "varnok-tower" / "device.key";
  if (!home.empty()) return std::filesystem::path(home) / ".config" / "varnok-tower" / "device.key";
  return {};
}

AesGcmKeyStore& LinuxKeyStore::store() {
  if (loaded) return *loaded;
  if (keyFile.empty()) throw KeyStoreError("Neither XDG_CONFIG_HOME nor HOME is set: no place for the device key");
  std::optional<std::vector<uint8_t>> key = readKey(keyFile);
  if (!key) {
    createKey(keyFile);
    // Reading again picks up whichever key was linked first, so competing processes end up with
    // the same one.
    key = readKey(keyFile);
    if (!key) throw KeyStoreError("The key file " + keyFile.string() + " vanished after it was made");
  }
  // Set only after success, so a call that threw leaves the next one to try again.
  loaded = std::make_unique<AesGcmKeyStore>(std::move(*key));
  return *loaded;
}

}  // namespace varnok::engine
