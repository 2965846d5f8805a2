/*
 * Sends each log line to standard output and to the registered listeners, with all settings in one
 * state behind one mutex. Write copies the listeners and the console flag under the lock, prints
 * under a second lock, and calls the listeners with no lock held. A listener may therefore call
 * back into the log, but one removed during a Write can still receive that line.
 */
#include "engine/core/engine_log.h"

#include <execinfo.h>

#include <array>
#include <cstdio>
#include <map>
#include <mutex>

namespace varnok::engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::array<StackTraceLogType, 3> stackTrace{StackTraceLogType::None, StackTraceLogType::None,
                                              StackTraceLogType::None};
  std::map<int, EngineLog::Listener> listeners;
  int nextListenerId = 1;
  bool console = true;
};

// Built on first use, so code that logs during static initialisation finds it ready.
LogState& state() {
  static LogState instance;
  return instance;
}

std::string stackTraceText() {
  std::array<void*, 48> frames{};
  const int count = backtrace(frames.data(), static_cast<int>(frames.size()));
  std::string text;
  char** symbols = backtrace_symbols(frames.data(), count);
  // A failed symbol lookup costs only the trace; the line itself is still written.
  if (symbols == nullptr) return text;
  for (int i = 2; i < count; ++i) {  // skip this function and Write
    text += "\n  at ";
    text += symbols[i];
  }
  // backtrace_symbols allocates the array and its strings as one block, so one free releases both.
  std::free(symbols);
  return text;
}

}  // namespace

void EngineLog::Write(LogType type, std::string_view text) {
  auto& s = state();
  std::string line(text);
  std::map<int, Listener> listeners;
  bool console;
  {
    std::lock_guard lock(s.mutex);
    if (s.stackTrace[static_cast<size_t>(type)] == StackTraceLogType::Full) line += stackTraceText();
    listeners = s.listeners;
    console = s.console;
  }
  if (console) {
    line += '\n';
    std::lock_guard lock(s.mutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    // The newline is for the console only; listeners get the line without it.
    line.pop_back();
  }
  for (auto& [id, listener] : listeners) listener(type, line);
}

StackTraceLogType EngineLog::GetStackTraceLogType(LogType type) {
  std::lock_guard lock(state().mutex);
  return state().stackTrace[static_cast<size_t>(type)];
}

void EngineLog::SetStackTraceLogType(LogType type, StackTraceLogType value) {
  std::lock_guard lock(state().mutex);
  state().stackTrace[static_cast<size_t>(type)] = value;
}

int EngineLog::AddListener(Listener listener) {
  std::lock_guard lock(state().mutex);
  const int id = state().nextListenerId++;
  state().listeners.emplace(id, std::move(listener));
  return id;
}

void EngineLog::RemoveListener(int id) {
  std::lock_guard lock(state().mutex);
  state().listeners.erase(id);
}

void EngineLog::SetConsoleOutput(bool enabled) {
  std::lock_guard lock(state().mutex);
  state().console = enabled;
}

}  // namespace varnok::engine
