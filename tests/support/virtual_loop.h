// A main thread for tests of work that is partly real I/O on other threads: an executor drained by
// hand on a virtual clock.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/async/main_executor.h"
#include "engine/core/clock.h"
#include "util/date_time.h"

namespace varnok::testing {

// The main thread of the tests: an executor drained by hand on a virtual clock. Socket I/O runs
// in real time on its own thread, so every wait for the peer lets real time pass without moving
// the virtual clock, and virtual time moves only in explicit steps.
class VirtualLoop {
 public:
  VirtualLoop() {
    varnok::engine::SetCurrentClock(&clock);
    Pump();
  }
  ~VirtualLoop() {
    executor.Shutdown();
    varnok::engine::SetCurrentClock(nullptr);
  }

  void Pump() { executor.DrainDue(clock.Monotonic()); }

  bool WaitFor(const std::function<bool()>& done, double realSeconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(realSeconds * 1000));
    while (true) {
      Pump();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Lets work already under way land, without moving the clock.
  void Settle() {
    for (int i = 0; i < 20; ++i) {
      Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  void Advance(double seconds, double step) {
    for (double done = 0; done < seconds - 1e-9; done += step) {
      clock.Advance(std::min(step, seconds - done));
      Settle();
    }
  }

  double Seconds() const { return clock.Monotonic(); }

 private:
  varnok::engine::VirtualClock clock{DateTime::FromUnixSeconds(1'800'000'000).ticks};
  varnok::engine::MainExecutor executor;
};

}  // namespace varnok::testing
