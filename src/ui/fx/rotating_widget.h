// RotatingWidget: turns its object every frame by `rotation` (Euler angles, degrees per second)
// times the frame time. The screen is flat, so the angle about z is what shows: it turns the
// object's image about its centre.
#pragma once

#include "engine/scene/component.h"

namespace varnok::ui {

struct EulerAngles {
  float x = 0;
  float y = 0;
  float z = 0;
  bool operator==(const EulerAngles&) const = default;
};

class RotatingWidget final : public engine::Component {
 public:
  EulerAngles rotation;  // degrees per second

  // The angles turned so far, each kept within [0, 360).
  const EulerAngles& Angles() const { return angles; }

  void OnUpdate() override;

 private:
  EulerAngles angles;
};

}  // namespace varnok::ui
