// The tag logger of the game's components (and of the engine itself): one line per call,
// "[" + severity + "] " + "[" + tag + "] " + text, handed to the engine log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace varnok {

// Shared by the tag logger and the category logger.
enum class LogSeverity : int32_t { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Logger {
 public:
  explicit Logger(std::string tag);

  void Debug(std::string_view text) const;
  void Info(std::string_view text) const;
  void Warn(std::string_view text) const;
  void Error(std::string_view text) const;

  const std::string& Tag() const { return tag; }
  // Whether a line of `severity` would be written now: callers skip building costly texts that
  // the filters would drop.
  bool IsEnabled(LogSeverity severity) const;

  // Process-wide filters; main thread only.
  static void SetMaxLogSeverity(LogSeverity severity);
  static void MuteLog(const std::string& tag);
  static void DisableStrackTraceLogging();
  static void EnableStrackTraceLogging();
  // Back to the start-up filters: everything from Debug up, nothing muted.
  static void ResetFilters();

  // The line a call would write, without filtering.
  static std::string FormatLine(LogSeverity severity, std::string_view tag, std::string_view text);

 private:
  void output(LogSeverity severity, std::string_view text) const;

  std::string tag;
};

}  // namespace varnok
