// The replaceable output of the category loggers; its default implementation is ConsoleLogger.
#pragma once

#include <string_view>

#include "core/type_info.h"
#include "engine/core/logger.h"

namespace VarnokGames::Logging {

// Implementations are called from any thread.
class ILoggerImplementation {
 public:
  virtual ~ILoggerImplementation() = default;

  virtual void Log(std::string_view category, varnok::LogSeverity severity,
                   std::string_view message) = 0;

  static varnok::game::TypeInfo DescribeType();
};

}  // namespace VarnokGames::Logging
