// The engine's log: the single place where log lines leave the process.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace varnok::engine {

// Levels of the engine log.
enum class LogType { Log, Warning, Error };

// How much of the calling stack the engine appends to a line of a level.
enum class StackTraceLogType { None, Full };

// Thread-safe: lines from any thread are written whole, one per call, to standard output and to
// every listener.
class EngineLog {
 public:
  using Listener = std::function<void(LogType, std::string_view)>;

  static void Write(LogType type, std::string_view text);

  static StackTraceLogType GetStackTraceLogType(LogType type);
  static void SetStackTraceLogType(LogType type, StackTraceLogType value);

  // Listeners see every line (tests capture them, the developer overlay shows them).
  static int AddListener(Listener listener);
  static void RemoveListener(int id);

  // Standard output is on by default; tests that assert on lines may turn it off.
  static void SetConsoleOutput(bool enabled);
};

}  // namespace varnok::engine
