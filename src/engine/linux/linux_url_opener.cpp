/*
 * Hands links to xdg-open in a child process and returns without waiting for it. The ids of
 * started children are kept, and those that have exited are collected at the next launch and on
 * destruction. A true result means that the process started, or that the run is headless, not that
 * a page was shown.
 */
#include "engine/linux/linux_url_opener.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "engine/core/logger.h"

extern char** environ;

namespace varnok::engine {
namespace {

const Logger& logger() {
  static const Logger instance("UrlOpener");
  return instance;
}

// The child starts with no blocked signals and default handlers for the ones the engine may
// take over, so the opener can be interrupted like any other program.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so the child needs these set back explicitly.
    for (const int signal : {SIGINT, SIGTERM, SIGPIPE, SIGCHLD}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The mask and the default set take effect only with these flags.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;

  const posix_spawnattr_t* Get() const { return &attributes; }

 private:
  posix_spawnattr_t attributes;
};

}  // namespace

LinuxUrlOpener::LinuxUrlOpener(bool headless) : headless(headless) {}

// Openers that are still running are left to run on.
LinuxUrlOpener::~LinuxUrlOpener() { reapFinished(); }

bool LinuxUrlOpener::launch(const std::string& url) {
  reapFinished();
  if (headless) {
    logger().Info("Headless, not opening " + url);
    return true;
  }
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  const SpawnAttributes attributes;
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, program.c_str(), nullptr, attributes.Get(), argv, environ);
  if (error != 0) {
    logger().Error("Cannot start xdg-open: " + std::generic_category().message(error));
    return false;
  }
  logger().Info("Opening " + url);
  children.push_back(pid);
  return true;
}

void LinuxUrlOpener::reapFinished() {
  std::erase_if(children, [](pid_t pid) {
    int status = 0;
    // WNOHANG gives 0 while the child still runs, which keeps its id in the list. A collected id
    // has to leave the list, as the system may give it to another process.
    const pid_t result = waitpid(pid, &status, WNOHANG);
    // ECHILD: someone else collected it; either way it is gone.
    return result == pid || (result < 0 && errno == ECHILD);
  });
}

}  // namespace varnok::engine
