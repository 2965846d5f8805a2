// The game clock: the single source of "now" for the game's rules. Reads the engine clock, so
// tests and headless runs see virtual time.
#pragma once

#include "util/date_time.h"

namespace varnok::game {

class TimeManager {
 public:
  // For every stored time stamp.
  static DateTime UtcNow();
  // For local displays.
  static DateTime Now();
};

}  // namespace varnok::game
