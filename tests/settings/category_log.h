// The lines of one log category, as "[ERR] text", for the device files' loggers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/logger_hub.h"

namespace varnok::settings::testing {

class CategoryLog {
 public:
  explicit CategoryLog(std::string category) : category(std::move(category)) {
    id = VarnokGames::Logging::LoggerHub::NewLog().Add(
        [this](std::string_view from, LogSeverity severity, DateTime, std::string_view text) {
          // Matches the category name exactly. Severities other than Error share the "[---] "
          // prefix, so ContainsError can tell errors apart by the prefix alone.
          if (from == this->category) lines.push_back((severity == LogSeverity::Error ? "[ERR] " : "[---] ") + std::string(text));
        });
  }
  ~CategoryLog() { VarnokGames::Logging::LoggerHub::NewLog().Remove(id); }
  // The registered callback captures this, so the object must stay where it is until the
  // destructor removes the callback. A copy would carry the same id and remove it a second time.
  CategoryLog(const CategoryLog&) = delete;
  CategoryLog& operator=(const CategoryLog&) = delete;

  bool ContainsError(std::string_view text) const {
    for (const auto& line : lines) {
      if (line.starts_with("[ERR] ") && line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  bool Empty() const { return lines.empty(); }
  std::string Last() const { return lines.empty() ? "" : lines.back(); }

 private:
  std::string category;
  std::vector<std::string> lines;
  int id = 0;
};

}  // namespace varnok::settings::testing
