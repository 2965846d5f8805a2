// TimeoutHelper: the back-off of the client's retry loops. The first error waits one second, each
// further one twice as long, up to the cap; a success starts again from nothing.
#pragma once

#include <algorithm>

#include "util/date_time.h"

namespace VarnokGames::Orbisk {

class TimeoutHelper {
 public:
  explicit TimeoutHelper(varnok::TimeSpan maxValue) : maxValue(maxValue) {}

  void IncErrorCount() {
    currentValue = currentValue.ticks == 0 ? startValue : varnok::TimeSpan{currentValue.ticks * 2};
    currentValue = std::min(currentValue, maxValue);
  }
  void ResetErrorCount() { currentValue = {}; }
  varnok::TimeSpan CurrentTimeout() const { return currentValue; }

 private:
  static constexpr varnok::TimeSpan startValue = varnok::TimeSpan::FromSeconds(1);
  varnok::TimeSpan maxValue;
  varnok::TimeSpan currentValue;
};

}  // namespace VarnokGames::Orbisk
