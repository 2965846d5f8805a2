// Vibration on the desktop: there is no motor, so nothing happens.
#pragma once

#include "engine/platform/vibration.h"

namespace varnok::engine {

class LinuxVibration final : public Vibration {
 public:
  void Vibrate() override {}
};

}  // namespace varnok::engine
