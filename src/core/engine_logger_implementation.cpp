/*
 * Formats a category-log line and passes it to the engine log in one Write call. Severity travels
 * as the engine's log type and not in the text, so Debug and Info lines arrive looking alike. The
 * descriptor names Instance as the shared accessor, so the registry hands out that one object.
 */
#include "core/engine_logger_implementation.h"

#include <string>

#include "core/local_date_time.h"
#include "engine/core/engine_log.h"

namespace VarnokGames::Logging {
namespace {

using varnok::engine::LogType;

LogType engineLevel(varnok::LogSeverity severity) {
  switch (severity) {
    case varnok::LogSeverity::Warning: return LogType::Warning;
    case varnok::LogSeverity::Error: return LogType::Error;
    // Debug, Info and values outside the enum all end up here.
    default: return LogType::Log;
  }
}

}  // namespace

EngineLoggerImplementation& EngineLoggerImplementation::Instance() {
  static EngineLoggerImplementation instance;
  return instance;
}

void EngineLoggerImplementation::Log(std::string_view category, varnok::LogSeverity severity,
                                     std::string_view message) {
  // The formatted time ends at the milliseconds, 23 characters for a four-digit year.
  std::string line = FormatLocalDateTime(LocalNow());
  line += " [";
  line += category;
  line += "] ";
  line += message;
  varnok::engine::EngineLog::Write(engineLevel(severity), line);
}

varnok::game::TypeInfo EngineLoggerImplementation::DescribeType() {
  return varnok::game::DescribeClass<EngineLoggerImplementation>()
      .Implements<ILoggerImplementation>()
      .StaticAccessor("Instance", &EngineLoggerImplementation::Instance)
      .Declare(varnok::game::SingletonGetter("Instance"));
}

}  // namespace VarnokGames::Logging
