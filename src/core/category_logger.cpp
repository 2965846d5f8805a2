/*
 * Forwards each line to LoggerHub under the logger's own category, with the severity fixed by the
 * method called; no level is filtered here.
 */
#include "core/category_logger.h"

#include "core/logger_hub.h"

namespace VarnokGames::Logging {

using varnok::LogSeverity;

void Logger::Debug(std::string_view text) const {
  LoggerHub::Log(category, LogSeverity::Debug, text);
}
void Logger::Info(std::string_view text) const {
  LoggerHub::Log(category, LogSeverity::Info, text);
}
void Logger::Warn(std::string_view text) const {
  LoggerHub::Log(category, LogSeverity::Warning, text);
}
void Logger::Error(std::string_view text) const {
  LoggerHub::Log(category, LogSeverity::Error, text);
}

// Makes a new logger on each call, even for a repeated category, and the caller owns it.
std::unique_ptr<ILogger> LogFactory::GetLogger(std::string category) {
  return std::make_unique<Logger>(std::move(category));
}

}  // namespace VarnokGames::Logging
