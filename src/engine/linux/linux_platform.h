// Every Linux platform service, owned in one object for the desktop and headless executables.
#pragma once

#include <string>

#include "engine/linux/linux_app_info.h"
#include "engine/linux/linux_data_directory.h"
#include "engine/linux/linux_display.h"
#include "engine/linux/linux_file_system.h"
#include "engine/linux/linux_key_store.h"
#include "engine/linux/linux_movie_player.h"
#include "engine/linux/linux_notifications.h"
#include "engine/linux/linux_preferences.h"
#include "engine/linux/linux_url_opener.h"
#include "engine/linux/linux_vibration.h"
#include "engine/platform/platform.h"

namespace varnok::engine {

struct LinuxPlatformOptions {
  std::string dataDirOverride;  // --data-dir; empty for the XDG default
  bool headless = false;        // links are logged instead of opened, notifications recorded only
  std::string version;
  DisplayValues display;
  std::string buildHash;  // empty for a build without its build record
};

// Creates the data directory and loads the preferences (its file "preferences.json").
class LinuxPlatform {
 public:
  explicit LinuxPlatform(const LinuxPlatformOptions& options);
  LinuxPlatform(const LinuxPlatform&) = delete;
  LinuxPlatform& operator=(const LinuxPlatform&) = delete;

  Platform Services();
  // What the notification service holds (recorded in headless runs).
  const LinuxNotifications& RecordedNotifications() const { return notifications; }

 private:
  LinuxDisplay display;
  LinuxAppInfo appInfo;
  LinuxFileSystem fileSystem;
  LinuxDataDirectory dataDirectory;
  LinuxPreferences preferences;
  LinuxUrlOpener urlOpener;
  LinuxMoviePlayer moviePlayer;
  LinuxVibration vibration;
  LinuxNotifications notifications;
  LinuxKeyStore keyStore;
};

}  // namespace varnok::engine
