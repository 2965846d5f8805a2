// varnok-server: the reference back-end server. See ServerUsage for its command line.
#include <pthread.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/category_logger.h"
#include "engine/core/clock.h"
#include "server/reference_server.h"
#include "server/server_options.h"

namespace {

// An unset variable and an empty one both come back as "", because a std::string must not be built
// from the null that getenv returns for an unset name.
std::string environmentVariable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace varnok::server;
  ServerOptions options;
  try {
    // argv[0], the program name, is left out. A bad command line exits with 2, a failure while
    // starting or running with 1.
    options = ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    std::cerr << "varnok-server: " << error.what() << "\n\n" << ServerUsage;
    return 2;
  }
  if (options.help) {
    std::cout << ServerUsage;
    return 0;
  }

  // The signals are taken by sigwait below; the server's threads, started after this, inherit
  // the mask and never see them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // This must precede the server's construction: unblocked, either signal would end the process by
  // its default action and server.Stop() would not run. One that arrives during start-up stays
  // pending, and sigwait then returns at once.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  const auto log = VarnokGames::Logging::LogFactory::GetLogger("Server");
  try {
    ReferenceServerConfig config;
    config.listener.live = options.listen;
    config.listener.admin = options.adminListen;
    config.listener.tls = options.tls;
    config.storeFile =
        options.store.empty()
            ? DefaultStoreFile(environmentVariable("XDG_DATA_HOME"), environmentVariable("HOME"))
            : options.store;
    // A bare file name such as store.db has no parent, so no folder is made for it. A folder that
    // already exists is not an error here.
    if (config.storeFile.has_parent_path()) {
      std::filesystem::create_directories(config.storeFile.parent_path());
    }
    const varnok::engine::SystemClock clock;
    ReferenceServer server(config, clock);
    log->Info("Store " + config.storeFile.string());
    // The port printed is the one the server reports, while the host comes from the options; no
    // admin port means no line.
    if (const auto adminPort = server.AdminPort()) {
      log->Info("Admin hook on http://" + options.adminListen->host + ":" +
                std::to_string(*adminPort) + "/users/");
    }
    log->Info("Listening on " + server.LiveUrl());

    int received = 0;
    // The main thread sleeps here until a stop signal. No handler runs, so the shutdown that
    // follows is ordinary code and may log.
    sigwait(&stopSignals, &received);
    log->Info(std::string("Stopping on ") + (received == SIGTERM ? "SIGTERM" : "SIGINT"));
    server.Stop();
  } catch (const std::exception& error) {
    log->Error(error.what());
    std::cerr << "varnok-server: " << error.what() << "\n";
    return 1;
  }
  // Reached only after the try block has ended, so the server has been both stopped and destroyed
  // by now.
  log->Info("Stopped; everything is committed.");
  return 0;
}
