// Clocks the engine reads time from: the system clocks in play, a virtual clock in tests and
// headless runs. Nothing in the game reads a system clock directly.
#pragma once

#include <cstdint>

namespace varnok::engine {

class IClock {
 public:
  virtual ~IClock() = default;
  // Seconds on a clock that never goes backwards; only differences mean anything.
  virtual double Monotonic() const = 0;
  // Wall time as 100-ns ticks since 0001-01-01 UTC.
  virtual int64_t UtcTicks() const = 0;
};

class SystemClock final : public IClock {
 public:
  double Monotonic() const override;
  int64_t UtcTicks() const override;
};

// Moves only when told: a headless run advances it by a fixed step per frame, far faster than real
// time; Warp moves it on without frames, as for a device that slept.
class VirtualClock final : public IClock {
 public:
  explicit VirtualClock(int64_t startUtcTicks);

  double Monotonic() const override;
  int64_t UtcTicks() const override { return utcTicks; }

  void Advance(double seconds);

 private:
  // Both clocks count whole ticks, so that steps such as 0.1 s add up exactly.
  int64_t monotonicTicks = 0;
  double remainder = 0;
  int64_t utcTicks;
};

// The clock of the running engine, for the game's clock reader; set by the engine while it lives.
const IClock& CurrentClock();
void SetCurrentClock(const IClock* clock);

}  // namespace varnok::engine
