#include "util/random_source.h"

namespace varnok {
namespace {

// 2^24 steps: every step is exact in a float, and both 0 and 1 are reachable.
constexpr uint32_t valueSteps = 1U << 24;

}  // namespace

float SeededRandomSource::Value() {
  std::uniform_int_distribution<uint32_t> step(0, valueSteps);
  return static_cast<float>(step(engine)) / static_cast<float>(valueSteps);
}

int32_t SeededRandomSource::Index(int32_t count) {
  if (count < 2) return 0;
  std::uniform_int_distribution<int32_t> pick(0, count - 1);
  return pick(engine);
}

}  // namespace varnok
