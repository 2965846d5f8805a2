// Captures the engine log's lines for the duration of a test, with console output off.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine_log.h"

namespace varnok::test {

struct CapturedLine {
  engine::LogType type;
  std::string text;
};

class EngineLogCapture {
 public:
  EngineLogCapture() {
    engine::EngineLog::SetConsoleOutput(false);
    // The listener holds this object's address and takes the lock, since lines can arrive from
    // several threads.
    id = engine::EngineLog::AddListener([this](engine::LogType type, std::string_view text) {
      std::lock_guard lock(mutex);
      lines.push_back({type, std::string(text)});
    });
  }
  ~EngineLogCapture() {
    engine::EngineLog::RemoveListener(id);
    engine::EngineLog::SetConsoleOutput(true);
  }
  // A copy would carry the same listener id and remove the original's listener when destroyed,
  // while its own list received nothing.
  EngineLogCapture(const EngineLogCapture&) = delete;
  EngineLogCapture& operator=(const EngineLogCapture&) = delete;

  // Returns a snapshot, so lines logged later do not appear in it.
  std::vector<CapturedLine> Lines() const {
    std::lock_guard lock(mutex);
    return lines;
  }

 private:
  mutable std::mutex mutex;
  std::vector<CapturedLine> lines;
  int id = 0;
};

}  // namespace varnok::test
