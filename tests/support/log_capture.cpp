/*
 * Keeps engine log lines in one list that the listener fills and the readers copy or count, all
 * under the same mutex. The listener is registered on construction and removed on destruction.
 */
#include "support/log_capture.h"

namespace varnok::testing {

LogCapture::LogCapture() {
  engine::EngineLog::SetConsoleOutput(false);
  listener = engine::EngineLog::AddListener([this](engine::LogType type, std::string_view text) {
    std::lock_guard lock(mutex);
    lines.emplace_back(type, std::string(text));
  });
}

LogCapture::~LogCapture() {
  // The listener holds this object's address, so it goes before the mutex and the lines are
  // destroyed.
  engine::EngineLog::RemoveListener(listener);
  engine::EngineLog::SetConsoleOutput(true);
}

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard lock(mutex);
  std::vector<std::string> out;
  for (const auto& [type, text] : lines) out.push_back(text);
  return out;
}

std::vector<std::string> LogCapture::Errors() const {
  std::lock_guard lock(mutex);
  std::vector<std::string> out;
  for (const auto& [type, text] : lines) {
    if (type == engine::LogType::Error) out.push_back(text);
  }
  return out;
}

int LogCapture::Count(std::string_view text) const {
  std::lock_guard lock(mutex);
  int n = 0;
  // A line counts once, however often the text occurs in it.
  for (const auto& [type, line] : lines) n += line.find(text) != std::string::npos ? 1 : 0;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex);
  lines.clear();
}

}  // namespace varnok::testing
