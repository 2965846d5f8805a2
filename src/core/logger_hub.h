// The hub every category logger writes through: it resolves the ILoggerImplementation once, on the
// first line, and tells the NewLog observers about every line. Callable from any thread.
#pragma once

#include <string_view>

#include "core/log_observers.h"
#include "engine/core/logger.h"

namespace VarnokGames::Logging {

class LoggerHub {
 public:
  static void Log(std::string_view category, varnok::LogSeverity severity,
                  std::string_view message);

  static LogObservers& NewLog();

  // For tests only: forgets the resolved implementation, so that the next line resolves it again
  // from the registry's configuration at that time.
  static void ResetForTests();
};

}  // namespace VarnokGames::Logging
