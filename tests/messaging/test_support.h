// Test helpers: hexadecimal byte texts, the error text of an action, and the lines one log
// category writes while a test runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/logger_hub.h"
#include "support/hex_bytes.h"

namespace VarnokGames::BinaryMessaging::testing {

using varnok::testing::Bytes;
using varnok::testing::Hex;



// The what() of the exception of type E that `action` throws, or "" when it throws none.
template <class E, class Action>
std::string ErrorOf(Action action) {
  try {
    action();
  } catch (const E& e) {
    return e.what();
  }
  return "";
}

class CategoryLog {
 public:
  explicit CategoryLog(std::string category)
      : category(std::move(category)),
        id(Logging::LoggerHub::NewLog().Add(
            [this](std::string_view from, varnok::LogSeverity, varnok::DateTime,
                   std::string_view message) {
              if (from == this->category) lines.emplace_back(message);
            })) {}
  ~CategoryLog() { Logging::LoggerHub::NewLog().Remove(id); }
  CategoryLog(const CategoryLog&) = delete;
  CategoryLog& operator=(const CategoryLog&) = delete;

  std::vector<std::string> lines;

 private:
  std::string category;
  int id;
};

}  // namespace VarnokGames::BinaryMessaging::testing
