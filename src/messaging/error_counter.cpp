/*
 * Looks the failure count up in a fixed table of seconds: 3 failures give 10 s, and 20 stay at 300
 * s.
 */
#include "messaging/error_counter.h"

#include <algorithm>
#include <array>

namespace VarnokGames::BinaryMessaging {

varnok::TimeSpan ErrorCounter::WaitTime() const {
  static constexpr std::array<double, 9> waitSeconds = {0, 1, 5, 10, 15, 30, 60, 120, 300};
  const size_t index = std::clamp<int32_t>(count, 0, waitSeconds.size() - 1);
  return varnok::TimeSpan::FromSeconds(waitSeconds[index]);
}

}  // namespace VarnokGames::BinaryMessaging
