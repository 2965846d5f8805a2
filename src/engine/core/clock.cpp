/*
 * Supplies time either from the system's steady and wall clocks or from tick counters moved by
 * hand. The current clock is a plain pointer that is not owned: its object must outlive its
 * registration, and passing null ends it.
 */
#include "engine/core/clock.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "util/date_time.h"

namespace varnok::engine {
namespace {

const IClock* currentClock = nullptr;

}  // namespace

const IClock& CurrentClock() {
  if (currentClock == nullptr) throw std::logic_error("No engine clock is running.");
  return *currentClock;
}

void SetCurrentClock(const IClock* clock) { currentClock = clock; }

double SystemClock::Monotonic() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::UtcTicks() const {
  using namespace std::chrono;
  const auto sinceEpoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch());
  // One tick is 100 ns, so 1,500 ns after the Unix epoch adds 15 ticks.
  return UnixEpochTicks + sinceEpoch.count() / 100;
}

VirtualClock::VirtualClock(int64_t startUtcTicks) : utcTicks(startUtcTicks) {}

double VirtualClock::Monotonic() const {
  return static_cast<double>(monotonicTicks) / static_cast<double>(TicksPerSecond);
}

void VirtualClock::Advance(double seconds) {
  // Sub-tick remainders carry over, so many small steps add up to their sum.
  const double ticks = seconds * static_cast<double>(TicksPerSecond) + remainder;
  // Rounding down keeps the remainder in [0, 1): two steps worth 2.5 ticks each move both clocks
  // by 2 and then by 3.
  const double whole = std::floor(ticks);
  remainder = ticks - whole;
  monotonicTicks += static_cast<int64_t>(whole);
  utcTicks += static_cast<int64_t>(whole);
}

}  // namespace varnok::engine
