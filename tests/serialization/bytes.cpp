/*
 * Converts between byte vectors and their hexadecimal spelling, two uppercase digits per byte with
 * single spaces between; what Hex prints, Bytes parses back.
 */
#include "bytes.h"

#include <cstdio>
#include <stdexcept>

namespace varnok::serialization::testing {

std::vector<uint8_t> Bytes(std::string_view hex) {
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
  // A digit still waiting for its partner, as in "2D 0", is refused rather than read as a byte.
  if (!digits.empty()) throw std::invalid_argument("odd number of hex digits");
  return bytes;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string text;
  char digits[4];
  for (const uint8_t b : bytes) {
    std::snprintf(digits, sizeof(digits), "%02X", b);
    if (!text.empty()) text += ' ';
    text += digits;
  }
  return text;
}

}  // namespace varnok::serialization::testing
