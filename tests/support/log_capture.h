// Captures engine log lines for the lifetime of the object, with console output off, so a test
// can assert on the lines (and fail on logged exceptions).
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_log.h"

namespace varnok::testing {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Lines() const;
  std::vector<std::string> Errors() const;
  // Lines containing `text`.
  int Count(std::string_view text) const;
  bool Contains(std::string_view text) const { return Count(text) > 0; }
  void Clear();

 private:
  mutable std::mutex mutex;
  std::vector<std::pair<engine::LogType, std::string>> lines;
  int listener;
};

}  // namespace varnok::testing
