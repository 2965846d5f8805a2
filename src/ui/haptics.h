// Vibration feedback of the widgets, through the device's motor while the player's vibration
// switch is on. Both patterns are the platform's own.
#pragma once

#include "engine/platform/vibration.h"

namespace varnok::ui {

class Haptics {
 public:
  // `device` may be null (no motor).
  static void Configure(engine::Vibration* device, bool enabled);
  static bool Enabled();
  static void LongTick();
  static void Failure();
};

}  // namespace varnok::ui
