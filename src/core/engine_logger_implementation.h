// The category-logger output of a running game: local date-time + " [" + category + "] " + message
// to the engine log, as a plain message (Debug, Info), a warning or an error.
#pragma once

#include "core/logger_implementation.h"

namespace VarnokGames::Logging {

class EngineLoggerImplementation final : public ILoggerImplementation {
 public:
  // The single shared instance, created on first use.
  static EngineLoggerImplementation& Instance();

  void Log(std::string_view category, varnok::LogSeverity severity,
           std::string_view message) override;

  static varnok::game::TypeInfo DescribeType();

 private:
  EngineLoggerImplementation() = default;
};

}  // namespace VarnokGames::Logging
