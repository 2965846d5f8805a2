/*
 * Converts between bytes and Base64 text by moving 24-bit groups: three bytes on one side, four
 * 6-bit characters on the other. Encoding indexes the alphabet directly, while decoding uses a
 * reverse table built from that alphabet at compile time, so the two can't drift apart. Both treat
 * a shorter last group separately, after the full ones.
 */
#include "util/base64.h"

#include <array>

namespace varnok {
namespace {

constexpr std::string_view Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t NotInAlphabet = -1;

constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  table.fill(NotInAlphabet);
  for (size_t i = 0; i < Alphabet.size(); ++i) {
    table[static_cast<uint8_t>(Alphabet[i])] = static_cast<int8_t>(i);
  }
  return table;
}
constexpr std::array<int8_t, 256> DecodeTable = MakeDecodeTable();

}  // namespace

std::string EncodeBase64(std::span<const uint8_t> bytes) {
  // Rounds up to whole groups, so 4 bytes give (4 + 2) / 3 * 4 = 8 characters. Prefilling with '='
  // means the tail code writes only data characters and leaves the padding in place.
  std::string text((bytes.size() + 2) / 3 * 4, '=');
  char* out = text.data();
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3, out += 4) {
    const uint32_t group = uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
    out[0] = Alphabet[group >> 18 & 63];
    out[1] = Alphabet[group >> 12 & 63];
    out[2] = Alphabet[group >> 6 & 63];
    out[3] = Alphabet[group & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    // Missing bytes count as zero bits: the single byte 0x4D gives the indexes 19 and 16, hence
    // "TQ==".
    uint32_t group = uint32_t{bytes[i]} << 16;
    if (rest == 2) group |= uint32_t{bytes[i + 1]} << 8;
    out[0] = Alphabet[group >> 18 & 63];
    out[1] = Alphabet[group >> 12 & 63];
    if (rest == 2) out[2] = Alphabet[group >> 6 & 63];
  }
  return text;
}

std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  // A non-empty text has at least four characters here, so looking at the second to last is within
  // bounds.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;

  std::vector<uint8_t> bytes(text.size() / 4 * 3 - padding);
  uint8_t* out = bytes.data();
  const size_t dataLength = text.size() - padding;
  uint32_t group = 0;
  for (size_t i = 0; i < dataLength; ++i) {
    // The cast keeps characters above 127 from becoming negative indexes where char is signed.
    const int8_t value = DecodeTable[static_cast<uint8_t>(text[i])];
    if (value == NotInAlphabet) return std::nullopt;  // also a '=' before the end
    group = group << 6 | static_cast<uint32_t>(value);
    if (i % 4 == 3) {
      *out++ = static_cast<uint8_t>(group >> 16);
      *out++ = static_cast<uint8_t>(group >> 8);
      *out++ = static_cast<uint8_t>(group);
      // Starting again from zero leaves only the last partial group's bits after the loop, which
      // the spare-bit checks rely on.
      group = 0;
    }
  }
  // The last group: 3 characters carry 2 bytes and 2 spare bits, 2 characters 1 byte and 4.
  if (padding == 1) {
    if ((group & 0x3) != 0) return std::nullopt;
    *out++ = static_cast<uint8_t>(group >> 10);
    *out = static_cast<uint8_t>(group >> 2);
  } else if (padding == 2) {
    // "TQ==" leaves 19 * 64 + 16 = 1232, whose low four bits are zero, and 1232 >> 4 restores
    // 0x4D. "TR==" leaves 1233 and is refused, so one byte has just one accepted spelling.
    if ((group & 0xF) != 0) return std::nullopt;
    *out = static_cast<uint8_t>(group >> 4);
  }
  return bytes;
}

}  // namespace varnok
