#include "engine/linux/linux_platform.h"

namespace varnok::engine {

LinuxPlatform::LinuxPlatform(const LinuxPlatformOptions& options)
    : display(options.display),
      appInfo(options.version),
      dataDirectory(ResolveDataDirectory(options.dataDirOverride)),
      preferences(dataDirectory.Path() / "preferences.json"),
      urlOpener(options.headless),
      notifications(options.headless ? LinuxNotifications::Poster{} : LinuxNotifications::DesktopPoster()) {
  notifications.StartDelivery();
}

Platform LinuxPlatform::Services() {
  return Platform{display,     appInfo,  fileSystem,  dataDirectory, preferences,
                  urlOpener,   moviePlayer, vibration, notifications};
}

}  // namespace varnok::engine
