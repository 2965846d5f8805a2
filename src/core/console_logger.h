// The fallback category-logger output: one line per call to standard output, local date-time +
// " " + "[DBG]", "[INF]", "[WRN]" or "[ERR]" + " [" + category + "] " + message.
#pragma once

#include "core/logger_implementation.h"

namespace VarnokGames::Logging {

class ConsoleLogger final : public ILoggerImplementation {
 public:
  // The single shared instance, created on first use.
  static ConsoleLogger& Instance();

  void Log(std::string_view category, varnok::LogSeverity severity,
           std::string_view message) override;

  static varnok::game::TypeInfo DescribeType();

 private:
  ConsoleLogger() = default;
};

}  // namespace VarnokGames::Logging
