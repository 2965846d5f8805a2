/*
 * Builds the Linux services from the options and the environment, then starts notification
 * delivery. Services bundles the members into one Platform.
 */
#include "engine/linux/linux_platform.h"

#include <cstdlib>

namespace varnok::engine {
namespace {

// An unset variable reads as empty, because a std::string must not be built from a null pointer.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

// Members are initialised in the order the class declares them: dataDirectory has to stay ahead of
// preferences, which takes its path.
LinuxPlatform::LinuxPlatform(const LinuxPlatformOptions& options)
    : display(options.display),
      appInfo(options.version, options.buildHash, VARNOK_ENGINE_VERSION),
      dataDirectory(ResolveDataDirectory(options.dataDirOverride)),
      preferences(dataDirectory.Path() / "preferences.json"),
      urlOpener(options.headless),
      notifications(options.headless ? LinuxNotifications::Poster{} : LinuxNotifications::DesktopPoster()),
      keyStore(ResolveKeyFile(environment("XDG_CONFIG_HOME"), environment("HOME"))) {
  // Starts no thread in a headless run, where the poster is empty.
  notifications.StartDelivery();
}

Platform LinuxPlatform::Services() {
  return Platform{display,     appInfo,  fileSystem,  dataDirectory, preferences,
                  urlOpener,   moviePlayer, vibration, notifications, keyStore};
}

}  // namespace varnok::engine
