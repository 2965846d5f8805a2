// Captures the category log's lines of one category while it lives.
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/logger_hub.h"

namespace VarnokGames::Orbisk::testing {

// Registers a listener with the hub on construction and removes it by its id on destruction,
// keeping the matching lines in between. The listener holds the object's address, which is why
// copying is ruled out.
class CategoryLogCapture {
 public:
  explicit CategoryLogCapture(std::string category) : category(std::move(category)) {
    id = Logging::LoggerHub::NewLog().Add(
        [this](std::string_view from, varnok::LogSeverity, varnok::DateTime, std::string_view text) {
          // The constructor's parameter hides the member of the same name and has been moved from,
          // so the member is named through this.
          if (from != this->category) return;
          std::lock_guard lock(mutex);
          lines.emplace_back(text);
        });
  }
  // Must come before the lines and the mutex that the listener uses are destroyed.
  ~CategoryLogCapture() { Logging::LoggerHub::NewLog().Remove(id); }
  CategoryLogCapture(const CategoryLogCapture&) = delete;
  CategoryLogCapture& operator=(const CategoryLogCapture&) = delete;

  // Lines containing `text`.
  int Count(std::string_view text) const {
    std::lock_guard lock(mutex);
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    }));
  }
  bool Contains(std::string_view text) const { return Count(text) > 0; }
  void Clear() {
    std::lock_guard lock(mutex);
    lines.clear();
  }

 private:
  std::string category;
  mutable std::mutex mutex;
  std::vector<std::string> lines;
  int id = 0;
};

}  // namespace VarnokGames::Orbisk::testing
