/*
 * Both methods read the current engine clock; Now() then converts the ticks through the current
 * engine time zone.
 */
#include "core/time_manager.h"

#include "engine/core/clock.h"
#include "engine/core/time_zone.h"

namespace varnok::game {

DateTime TimeManager::UtcNow() { return DateTime{engine::CurrentClock().UtcTicks()}; }

DateTime TimeManager::Now() {
  return DateTime{engine::CurrentTimeZone().ToLocalTicks(engine::CurrentClock().UtcTicks())};
}

}  // namespace varnok::game
