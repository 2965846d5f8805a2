// Byte sequences spelled as hexadecimal text, for tests that state bytes on the wire by hand.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnok::testing {

// "2D 01 01 61" to bytes; spaces are ignored. Throws on an odd digit count or a non-digit.
std::vector<uint8_t> Bytes(std::string_view hex);
// Bytes to "2D 01 01 61", for readable expectations and failure messages.
std::string Hex(std::span<const uint8_t> bytes);
// " 04 74 79 70 65 ": one length byte and the ASCII bytes, as a field name or a short string
// stands on the wire, padded with spaces for concatenation.
std::string WireText(std::string_view text);

}  // namespace varnok::testing
