// Test helpers: hexadecimal byte texts, the error text of an action, and the lines one log
// category writes while a test runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/logger_hub.h"

namespace VarnokGames::BinaryMessaging::testing {

// "2D 01" to bytes; spaces are ignored.
inline std::vector<uint8_t> Bytes(std::string_view hex) {
  std::vector<uint8_t> bytes;
  std::string digits;
  for (const char c : hex) {
    if (c == ' ') continue;
    digits += c;
    if (digits.size() == 2) {
      bytes.push_back(static_cast<uint8_t>(std::stoi(digits, nullptr, 16)));
      digits.clear();
    }
  }
  return bytes;
}

inline std::string Hex(const std::vector<uint8_t>& bytes) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text;
  for (const uint8_t b : bytes) {
    if (!text.empty()) text += ' ';
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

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
