/*
 * Filters tagged lines and passes them to the engine log. The four level methods all go through
 * output, which asks IsEnabled, formats the line and writes it at the matching engine level. The
 * filters are one process-wide state without a lock, shared by every Logger, so a change takes
 * effect on the next call of each.
 */
#include "engine/core/logger.h"

#include <array>
#include <set>

#include "engine/core/engine_log.h"

namespace varnok {
namespace {

using engine::EngineLog;
using engine::LogType;
using engine::StackTraceLogType;

// Indexed by the value of LogSeverity, so the order must follow that enum.
constexpr std::array<std::string_view, 4> severityLUT{"DBG", "INF", "WRN", "ERR"};

struct FilterState {
  LogSeverity maxLogSeverity = LogSeverity::Debug;
  std::set<std::string, std::less<>> mutedLogs;
  // Kept for callers that toggle it; lines never carry a stack trace of their own.
  bool disableStackTrace = false;
};

FilterState& filters() {
  static FilterState state;
  return state;
}

// Debug and Info share the engine's Log level, so a stack trace setting for Log concerns both.
LogType engineLevel(LogSeverity severity) {
  switch (severity) {
    case LogSeverity::Warning: return LogType::Warning;
    case LogSeverity::Error: return LogType::Error;
    default: return LogType::Log;
  }
}

}  // namespace

Logger::Logger(std::string tag) : tag(std::move(tag)) {}

void Logger::Debug(std::string_view text) const { output(LogSeverity::Debug, text); }
void Logger::Info(std::string_view text) const { output(LogSeverity::Info, text); }
void Logger::Warn(std::string_view text) const { output(LogSeverity::Warning, text); }
void Logger::Error(std::string_view text) const { output(LogSeverity::Error, text); }

void Logger::SetMaxLogSeverity(LogSeverity severity) { filters().maxLogSeverity = severity; }
void Logger::MuteLog(const std::string& tag) { filters().mutedLogs.insert(tag); }
void Logger::DisableStrackTraceLogging() { filters().disableStackTrace = true; }
void Logger::EnableStrackTraceLogging() { filters().disableStackTrace = false; }
void Logger::ResetFilters() { filters() = FilterState{}; }

std::string Logger::FormatLine(LogSeverity severity, std::string_view tag, std::string_view text) {
  std::string line;
  // The brackets, spaces and three-letter severity take 9 characters, so the line is built without
  // growing: Warning, "Net" and "lost" give "[WRN] [Net] lost".
  line.reserve(text.size() + tag.size() + 10);
  line += '[';
  line += severityLUT[static_cast<size_t>(severity)];
  line += "] [";
  line += tag;
  line += "] ";
  line += text;
  return line;
}

bool Logger::IsEnabled(LogSeverity severity) const {
  const auto& f = filters();
  // The set severity is the lowest that passes: at Warning (2), Info (1) is dropped while Warning
  // and Error (3) go through. A muted tag must match in full and is silent even for errors.
  return severity >= f.maxLogSeverity && !f.mutedLogs.contains(tag);
}

void Logger::output(LogSeverity severity, std::string_view text) const {
  if (!IsEnabled(severity)) return;
  const LogType level = engineLevel(severity);
  // The line is the whole message: suppress the engine's stack trace for this one call.
  const StackTraceLogType oldType = EngineLog::GetStackTraceLogType(level);
  const bool needsRestore = oldType != StackTraceLogType::None;
  if (needsRestore) EngineLog::SetStackTraceLogType(level, StackTraceLogType::None);
  EngineLog::Write(level, FormatLine(severity, tag, text));
  // Puts the level's setting back, so that direct writes to the engine log get their traces again.
  if (needsRestore) EngineLog::SetStackTraceLogType(level, oldType);
}

}  // namespace varnok
