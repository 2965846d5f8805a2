// A time span as the content authors it: days, hours, minutes and seconds.
#pragma once

#include <cstdint>

#include "util/date_time.h"

namespace varnok::balancing {

struct VKTimeSpan {
  int32_t days = 0;
  int32_t hours = 0;
  int32_t minutes = 0;
  int32_t seconds = 0;

  constexpr TimeSpan ToTimeSpan() const {
    return TimeSpan{((int64_t{days} * 24 + hours) * 60 + minutes) * TicksPerMinute +
                    int64_t{seconds} * TicksPerSecond};
  }
};

}  // namespace varnok::balancing
