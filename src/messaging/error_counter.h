// Counts failed connection attempts and gives the wait before the next one: 1 s after the first
// failure, rising to 5 min from the eighth on. Nothing resets it while its connection lives.
#pragma once

#include <cstdint>

#include "util/date_time.h"

namespace VarnokGames::BinaryMessaging {

class ErrorCounter {
 public:
  void IncCount() { ++count; }
  void Reset() { count = 0; }
  int32_t ErrorCount() const { return count; }
  // The wait table's entry at min(count, 8): 0, 1 s, 5 s, 10 s, 15 s, 30 s, 1 min, 2 min, 5 min.
  varnok::TimeSpan WaitTime() const;

 private:
  int32_t count = 0;
};

}  // namespace VarnokGames::BinaryMessaging
