// Standard Base64 (RFC 4648, padded) for command and condition blobs; the decoder refuses any
// text that the encoder would not have produced.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace com::varnokgames::statemachine {

std::string Base64Encode(std::span<const uint8_t> bytes);

// Nothing when the text is not canonical Base64: a length that is not a multiple of 4, a
// character outside the alphabet, padding anywhere but at the end, or non-zero padding bits.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

}  // namespace com::varnokgames::statemachine
