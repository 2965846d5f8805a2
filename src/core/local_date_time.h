// The local wall time of the category loggers' lines, readable from any thread and before an engine
// exists.
#pragma once

#include <string>

#include "util/date_time.h"

namespace VarnokGames::Logging {

// Now in the system's local time zone, from the system clock.
varnok::DateTime LocalNow();

// "YYYY-MM-DD HH:MM:SS.mmm" of a local date-time.
std::string FormatLocalDateTime(varnok::DateTime local);

}  // namespace VarnokGames::Logging
