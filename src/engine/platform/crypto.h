// Cryptographic helpers: a secure random source, digests and random identifiers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnok::engine {

using Md5Digest = std::array<std::uint8_t, 16>;
using Sha256Digest = std::array<std::uint8_t, 32>;

// From the operating system's cryptographic random source; throws std::runtime_error if it fails.
std::vector<std::uint8_t> RandomBytes(std::size_t count);

Md5Digest Md5(std::span<const std::uint8_t> data);
Md5Digest Md5(std::string_view text);
Sha256Digest Sha256(std::span<const std::uint8_t> data);
Sha256Digest Sha256(std::string_view text);

std::string ToLowerHex(std::span<const std::uint8_t> bytes);

// A random (version 4) GUID as 32 lower-case hexadecimal digits without separators.
std::string NewGuidHex();
// The same in its usual text form: 8-4-4-4-12 groups of lower-case digits joined by hyphens.
std::string NewGuidText();

}  // namespace varnok::engine
