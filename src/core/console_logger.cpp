#include "core/console_logger.h"

#include <cstdio>
#include <string>

#include "core/local_date_time.h"

namespace VarnokGames::Logging {
namespace {

std::string_view severityPrefix(varnok::LogSeverity severity) {
  switch (severity) {
    case varnok::LogSeverity::Debug: return "[DBG]";
    case varnok::LogSeverity::Info: return "[INF]";
    case varnok::LogSeverity::Warning: return "[WRN]";
    case varnok::LogSeverity::Error: return "[ERR]";
  }
  return "[ERR]";  // only a cast can make a value outside the enum; treat it as the worst
}

}  // namespace

ConsoleLogger& ConsoleLogger::Instance() {
  static ConsoleLogger instance;
  return instance;
}

void ConsoleLogger::Log(std::string_view category, varnok::LogSeverity severity,
                        std::string_view message) {
  std::string line = FormatLocalDateTime(LocalNow());
  line += ' ';
  line += severityPrefix(severity);
  line += " [";
  line += category;
  line += "] ";
  line += message;
  line += '\n';
  // One fwrite per line: stdio locks the stream for the call, so lines from several threads never
  // interleave.
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

varnok::game::TypeInfo ConsoleLogger::DescribeType() {
  return varnok::game::DescribeClass<ConsoleLogger>()
      .Implements<ILoggerImplementation>()
      .StaticAccessor("Instance", &ConsoleLogger::Instance)
      .Declare(varnok::game::SingletonGetter("Instance"));
}

}  // namespace VarnokGames::Logging
