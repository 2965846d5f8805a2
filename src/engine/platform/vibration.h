// The device's vibration motor.
#pragma once

namespace varnok::engine {

class Vibration {
 public:
  virtual ~Vibration() = default;

  virtual void Vibrate() = 0;
};

}  // namespace varnok::engine
