// Every platform service in one object, handed to the engine and the game.
#pragma once

#include "engine/platform/app_info.h"
#include "engine/platform/display.h"
#include "engine/platform/file_system.h"
#include "engine/platform/key_store.h"
#include "engine/platform/movie_player.h"
#include "engine/platform/notifications.h"
#include "engine/platform/persistent_data_directory.h"
#include "engine/platform/preferences.h"
#include "engine/platform/url_opener.h"
#include "engine/platform/vibration.h"

namespace varnok::engine {

// Refers to services owned elsewhere (the host's platform object or the test fakes).
struct Platform {
  Display& display;
  AppInfo& appInfo;
  FileSystem& fileSystem;
  PersistentDataDirectory& dataDirectory;
  Preferences& preferences;
  UrlOpener& urlOpener;
  MoviePlayer& moviePlayer;
  Vibration& vibration;
  Notifications& notifications;
  KeyStore& keyStore;
};

}  // namespace varnok::engine
