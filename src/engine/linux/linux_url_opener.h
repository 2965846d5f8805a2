// Opens links with the desktop's xdg-open.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "engine/platform/url_opener.h"

namespace varnok::engine {

// Starts xdg-open with the URL as its single argument, never through a shell. Headless runs
// (tests, scripted play) only log the URL.
class LinuxUrlOpener final : public UrlOpener {
 public:
  explicit LinuxUrlOpener(bool headless);
  ~LinuxUrlOpener() override;
  LinuxUrlOpener(const LinuxUrlOpener&) = delete;
  LinuxUrlOpener& operator=(const LinuxUrlOpener&) = delete;

 private:
  bool launch(const std::string& url) override;
  // Collects openers that have exited, without waiting for the others (a browser started in the
  // foreground can run for hours).
  void reapFinished();

  bool headless;
  std::vector<pid_t> children;
};

}  // namespace varnok::engine
