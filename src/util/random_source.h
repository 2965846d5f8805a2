// The game's random draws behind one small interface, so that the rules take their source as an
// argument and tests seed it.
#pragma once

#include <cstdint>
#include <random>

namespace varnok {

class IRandomSource {
 public:
  virtual ~IRandomSource() = default;
  // Uniform in [0, 1], both ends included.
  virtual float Value() = 0;
  // Uniform in [min, max], both ends included.
  float Range(float min, float max) { return min + (max - min) * Value(); }
  // Uniform among 0 ... count - 1; 0 when count is below 2.
  virtual int32_t Index(int32_t count) = 0;
};

// A Mersenne twister: the same seed gives the same draws, with every standard library.
class SeededRandomSource final : public IRandomSource {
 public:
  explicit SeededRandomSource(uint32_t seed) : engine(seed) {}
  // Seeded from the device's random device.
  SeededRandomSource() : engine(std::random_device{}()) {}

  float Value() override;
  int32_t Index(int32_t count) override;

 private:
  // Uniform in 0 ... bound - 1, for a bound of at least 1.
  uint32_t below(uint32_t bound);

  std::mt19937 engine;
};

}  // namespace varnok
