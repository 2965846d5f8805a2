// Standard Base64 (RFC 4648, section 4): the standard alphabet, '=' padding, no line breaks.
// Decoding is strict because its input comes from peers and files: anything but canonical
// encoder output is refused rather than decoded as far as it goes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnok {

std::string EncodeBase64(std::span<const uint8_t> bytes);

// Nothing when the text's length is not a multiple of four, when it holds a character outside the
// alphabet (whitespace included), padding anywhere but at the end, or pad bits that are not zero.
std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text);

}  // namespace varnok
