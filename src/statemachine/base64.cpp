/*
 * Converts bytes to padded Base64 text and back, with both directions derived from one alphabet
 * string. The encoder cuts each 24-bit group of three bytes into four 6-bit indexes. The decoder
 * reverses this through a table built at compile time and returns nothing at the first broken
 * rule.
 */
#include "statemachine/base64.h"

#include <array>

namespace com::varnokgames::statemachine {
namespace {

constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int invalid = -1;

constexpr std::array<int, 256> makeDecodeTable() {
  std::array<int, 256> table{};
  table.fill(invalid);
  // The cast keeps the index within 0 to 255 even where char is signed.
  for (size_t i = 0; i < alphabet.size(); ++i) table[static_cast<uint8_t>(alphabet[i])] = int(i);
  return table;
}

constexpr std::array<int, 256> decodeTable = makeDecodeTable();

}  // namespace

std::string Base64Encode(std::span<const uint8_t> bytes) {
  std::string text;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  text.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t group = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
    text += alphabet[group >> 18 & 63];
    text += alphabet[group >> 12 & 63];
    text += alphabet[group >> 6 & 63];
    text += alphabet[group & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    // Absent bytes count as zero bits, so the single byte 0x4D becomes "TQ==".
    uint32_t group = uint32_t(bytes[i]) << 16;
    if (rest == 2) group |= uint32_t(bytes[i + 1]) << 8;
    text += alphabet[group >> 18 & 63];
    text += alphabet[group >> 12 & 63];
    text += rest == 2 ? alphabet[group >> 6 & 63] : '=';
    text += '=';
  }
  return text;
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  // A non-empty text has at least four characters here, so size() - 2 stays in range.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Only the last group may be short; an '=' elsewhere is looked up and refused as invalid.
    const size_t digits = last ? 4 - padding : 4;
    uint32_t group = 0;
    for (size_t k = 0; k < 4; ++k) {
      int value = 0;
      if (k < digits) {
        value = decodeTable[static_cast<uint8_t>(text[i + k])];
        if (value == invalid) return std::nullopt;
      }
      group = group << 6 | uint32_t(value);
    }
    // Padding bits must be zero, otherwise two texts would decode to the same bytes.
    if (digits == 2 && (group & 0xFFFF) != 0) return std::nullopt;
    // "TWE=" passes, while "TWF=" leaves 0x40 in the low byte and is refused.
    if (digits == 3 && (group & 0xFF) != 0) return std::nullopt;
    bytes.push_back(uint8_t(group >> 16));
    if (digits >= 3) bytes.push_back(uint8_t(group >> 8));
    if (digits == 4) bytes.push_back(uint8_t(group));
  }
  return bytes;
}

}  // namespace com::varnokgames::statemachine
