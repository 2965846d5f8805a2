#include "util/random_source.h"

namespace varnok {
namespace {

// 2^24 steps: every step is exact in a float, and both 0 and 1 are reachable.
constexpr uint32_t valueSteps = 1U << 24;

}  // namespace

// The engine's raw output is fixed by the standard, the standard distributions are not; this
// mapping makes a seed draw the same everywhere. Draws from the top of the range that would
// favour the low indexes are rejected, so every index is equally likely.
uint32_t SeededRandomSource::below(uint32_t bound) {
  static_assert(std::mt19937::min() == 0 && std::mt19937::max() == 0xFFFFFFFFU);
  const uint32_t rejectBelow = (0U - bound) % bound;  // 2^32 mod bound
  for (;;) {
    const uint32_t draw = static_cast<uint32_t>(engine());
    if (draw >= rejectBelow) return (draw - rejectBelow) % bound;
  }
}

float SeededRandomSource::Value() {
  return static_cast<float>(below(valueSteps + 1)) / static_cast<float>(valueSteps);
}

int32_t SeededRandomSource::Index(int32_t count) {
  if (count < 2) return 0;
  return static_cast<int32_t>(below(static_cast<uint32_t>(count)));
}

}  // namespace varnok
