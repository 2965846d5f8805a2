// Signed 32-bit counters that wrap on overflow the way two's-complement arithmetic on every peer
// does, instead of overflowing into undefined behaviour: the sum is taken in the unsigned type,
// whose conversion back is exact modulo 2^32.
#pragma once

#include <cstdint>

namespace varnok {

constexpr int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

constexpr int32_t WrappingSubtract(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace varnok
