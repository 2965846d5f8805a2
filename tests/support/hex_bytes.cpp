/*
 * Turns bytes into spaced uppercase hexadecimal text and back. Both writers go through appendByte,
 * which puts a space before each byte but the first, so Bytes can read back what Hex returns.
 */
#include "support/hex_bytes.h"

#include <cctype>
#include <stdexcept>

namespace varnok::testing {
namespace {

constexpr char Digits[] = "0123456789ABCDEF";

void appendByte(std::string& text, uint8_t byte) {
  if (!text.empty()) text += ' ';
  // The high four bits come first: 0x2D picks entries 2 and 13, giving "2D".
  text += Digits[byte >> 4];
  text += Digits[byte & 15];
}

}  // namespace

std::vector<uint8_t> Bytes(std::string_view hex) {
  std::vector<uint8_t> bytes;
  std::string digits;
  for (const char c : hex) {
    if (c == ' ') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) {
      throw std::invalid_argument(std::string("not a hexadecimal digit: ") + c);
    }
    digits += c;
    // Digits pair up across spaces, so "2 D0 1" reads as 2D 01.
    if (digits.size() == 2) {
      bytes.push_back(static_cast<uint8_t>(std::stoul(digits, nullptr, 16)));
      digits.clear();
    }
  }
  if (!digits.empty()) throw std::invalid_argument("odd number of hex digits");
  return bytes;
}

std::string Hex(std::span<const uint8_t> bytes) {
  std::string text;
  for (const uint8_t byte : bytes) appendByte(text, byte);
  return text;
}

std::string WireText(std::string_view text) {
  std::string hex;
  // The length has one byte, so the text may hold at most 255.
  appendByte(hex, static_cast<uint8_t>(text.size()));
  for (const char c : text) appendByte(hex, static_cast<uint8_t>(c));
  return " " + hex + " ";
}

}  // namespace varnok::testing
